#!/bin/bash
# Builds the program and starts it under Wine in a private prefix that holds a demo game folder
# and its registry value. With a display ($DISPLAY) it opens there and ends with the program, 0
# when its window is closed; without one it runs on a private virtual display and saves a
# screenshot of the painted main window.
#
#   DIRSWITCH_RUN_DIR=DIR    the prefix and the screenshot go to DIR instead of build/run
#   DIRSWITCH_RUN_TREE=DIR   runs the programs of this built x86_64 tree: nothing is installed or built
set -euo pipefail
dir=$(realpath -m "${DIRSWITCH_RUN_DIR:-$(dirname "$0")/build/run}")
tree=${DIRSWITCH_RUN_TREE:+$(realpath -m "$DIRSWITCH_RUN_TREE")}
cd "$(dirname "$0")"
if [[ -z $tree ]]; then
  scripts/deps.sh
  DIRSWITCH_TREES=win64 ./build.sh >/dev/null
  tree=$PWD/build/win64
fi
program=$tree/app/dirswitch.exe  # Wine here runs 64-bit programs only; the shipped one is build/win32
mkdir -p "$dir"
source scripts/wine-env.sh

user_display=${DISPLAY:-}
if [[ -n $user_display ]]; then
  wine_env_exec "$dir" -- true
else
  wine_env_start "$dir"
fi
wine_env "$dir"
[[ -z $user_display ]] || export DISPLAY=$user_display

# The demo client: its folder and the registry value its 32-bit installer would write.
game="$WINEPREFIX/drive_c/Games/英雄联盟/TCLS/config"
if [[ ! -d $game ]]; then
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tencent\\LOL]\r\n"InstallPath"="C:\\\\Games\\\\英雄联盟"\r\n' |
    iconv -f UTF-8 -t UTF-16 >"$dir/demo.reg"
  "$WINE" regedit /S "$(_wine_env_winpath "$dir/demo.reg")" </dev/null >/dev/null 2>&1
  mkdir -p "$game"
  printf '<!-- the directory servers before any switch -->\r\n' >"$game/dirserver.xml"
fi
echo "Demo game folder: $game"

if [[ -n $user_display ]]; then
  echo "Starting dirswitch on $DISPLAY; close its window to end."
  exec "$WINE" "$program" </dev/null
fi

echo "No display: running on the private display $DISPLAY."
driver=$tree/tools/bench_driver.exe
reference=$(_wine_env_winpath "$dir/main_window.ref")
trap 'wine_env_stop "$dir"' EXIT
# The screen shows the window painted once it matches the window's settled look, learnt first.
"$WINE" "$driver" calibrate --ref "$reference" -- "$(_wine_env_winpath "$program")" </dev/null >/dev/null
# Into a file: the program it leaves running would hold a pipe open, and $(...) would wait for it.
"$WINE" "$driver" show --ref "$reference" -- "$(_wine_env_winpath "$program")" </dev/null >"$dir/shown.txt"
shown=$(tr -d '\r' <"$dir/shown.txt")
[[ $shown =~ hwnd=([^ ]+)\ rect=([0-9-]+),([0-9-]+),([0-9]+x[0-9]+) ]] ||
  { echo "run.sh: the driver did not report the window: $shown" >&2; exit 1; }
import -display "$DISPLAY" -window root -crop "${BASH_REMATCH[4]}+${BASH_REMATCH[2]}+${BASH_REMATCH[3]}" +repage \
  "$dir/screenshot.png"
# Closed as its title bar's button closes it, and given the time to end before the prefix stops.
"$WINE" "$tree/tools/probe.exe" close "${BASH_REMATCH[1]}" </dev/null
"$WINE" "$tree/tools/probe.exe" wait --class DirswitchWindow --image dirswitch.exe --gone --timeout-ms 10000 </dev/null
echo "Screenshot of the main window: $dir/screenshot.png"
