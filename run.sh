#!/bin/bash
# Builds the program and starts it under Wine in a private prefix that holds a demo game folder
# and its registry value. Without a display it runs on a private virtual one and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
./build.sh >/dev/null

dir=$PWD/build/run
program=$PWD/build/win64/app/dirswitch.exe  # Wine here runs 64-bit programs only; the shipped one is build/win32
mkdir -p "$dir"
source scripts/wine-env.sh

user_display=${DISPLAY:-}
if [[ -n $user_display ]]; then
  wine_env_exec "$dir" -- true
else
  wine_env_start "$dir"
fi
wine_env "$dir"
[[ -n $user_display ]] && export DISPLAY=$user_display

# The demo client: its folder and the registry value its 32-bit installer would write.
game="$WINEPREFIX/drive_c/Games/英雄联盟/TCLS/config"
if [[ ! -d $game ]]; then
  mkdir -p "$game"
  printf '<!-- the directory servers before any switch -->\r\n' >"$game/dirserver.xml"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tencent\\LOL]\r\n"InstallPath"="C:\\\\Games\\\\英雄联盟"\r\n' |
    iconv -f UTF-8 -t UTF-16 >"$dir/demo.reg"
  "$WINE" regedit /S 'Z:'"${dir//\//\\}"'\demo.reg' </dev/null >/dev/null 2>&1
fi
echo "Demo game folder: $game"

if [[ -n $user_display ]]; then
  echo "Starting dirswitch on $DISPLAY; close its window to end."
  "$WINE" "$program" </dev/null
  exit 0
fi

echo "No display: running on the private display $DISPLAY."
"$WINE" "$program" </dev/null >"$dir/program.log" 2>&1 &
pid=$!
sleep 4
import -display "$DISPLAY" -window root -crop 400x200+760+440 +repage "$dir/screenshot.png"
kill "$pid" 2>/dev/null || true
"$WINESERVER" -k >/dev/null 2>&1 || true
wine_env_stop "$dir" || true
echo "Screenshot of the main window: $dir/screenshot.png"
