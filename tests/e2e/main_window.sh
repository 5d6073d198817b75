#!/bin/bash
# The main window: the install folder read from the registry, its place and look, how it closes,
# and a relative folder resolved against the program's own folder.
#   main_window.sh BUILD_DIR DIRSWITCH_EXE
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
image=$(basename "$E2E_EXE")
key='HKLM\SOFTWARE\Tencent\LOL'

reg() { "$WINE" reg "$@" /reg:32 </dev/null >/dev/null 2>&1; }
# A REG_DWORD of 4096 bytes: the registry does not hold a number to 4 bytes, and reg.exe cannot
# write one. regedit writes the program's own (32-bit) view under Wow6432Node.
long_number() {
    local file="$E2E_OUT/long-number.reg" bytes
    bytes=$(printf '7f,%.0s' {1..4096})
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Tencent\\LOL]\r\n"InstallPath"=hex(4):%s\r\n' \
        "${bytes%,}" >"$file" && "$WINE" regedit /S "$(wine_path "$file")" </dev/null >/dev/null 2>&1
}
main_window() { probe_wait_class DirswitchWindow --image "$image" --timeout-ms 15000; }
edit_text() { probe_list --image "$image" | grep 'class="Edit"' | head -1; }

# how the registry is set | what the folder box shows
while IFS='|' read -r setup want; do
    reg delete "$key" /f
    case $setup in
    chinese) reg add "$key" /v InstallPath /t REG_SZ /d 'C:\游戏\英雄联盟' /f ;;
    blanks) reg add "$key" /v InstallPath /t REG_SZ /d ' D:\Game\ ' /f ;;
    number) reg add "$key" /v InstallPath /t REG_DWORD /d 7 /f ;;
    long-number) long_number ;;
    other-value) reg add "$key" /v Version /t REG_SZ /d 1.0 /f ;;
    no-key) ;;
    esac
    start_app "$E2E_EXE"
    line=$(main_window) || die "$setup: main window appears" "$line"
    check_eq "$setup: folder box" "$want" "$(field "$(edit_text)" text)"
    check "$setup: no message box" test -z "$(probe_list --image "$image" | grep 'class="#32770"')"
    [[ $setup == chinese ]] && screenshot main-window.png 262x120+829+480 >/dev/null
    check "$setup: closed by Esc" key Escape
    wait_exit "$APP_PID" 15
    check_eq "$setup: exit code" 0 "$LAST_EXIT"
done <<'EOF2'
chinese|C:\游戏\英雄联盟
blanks| D:\Game\ 
number|
long-number|
other-value|
no-key|
EOF2

# Place and kind of window.
reg delete "$key" /f
start_app "$E2E_EXE"
line=$(main_window) || die "main window appears" "$line"
while IFS='|' read -r k want; do
    check_eq "main window $k" "$want" "$(field "$line" "$k")"
done <<'EOF2'
rect|829,480,262,120
text|
appwindow|1
owner|0x0
topmost|0
enabled|1
EOF2

# The title-bar close button (top right) ends the program as well.
click 1074 496
wait_exit "$APP_PID" 15
check_eq "closed by the title-bar button: exit code" 0 "$LAST_EXIT"

# Under a code page other than GBK's (C.UTF-8 gives Wine 1252), the Chinese folder still shows
# whole and a switch writes into it.
chinese="$E2E_OUT/游戏/英雄联盟"
mkdir -p "$chinese/TCLS/config"
reg add "$key" /v InstallPath /t REG_SZ /d "$(wine_path "$chinese")" /f
LC_ALL=C.UTF-8 start_app "$E2E_EXE"
line=$(main_window) || die "code page 1252: main window appears" "$line"
check_eq "code page 1252: folder box" "$(wine_path "$chinese")" "$(field "$(edit_text)" text)"
main_hwnd=$(field "$line" hwnd)
click 1029 576
poll 10 modal || die "code page 1252: the notice opens"
check_eq "code page 1252: the switch's own notice" " 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP" "$(field "$label" text)"
check "code page 1252: written into the Chinese folder" \
    cmp -s "$chinese/TCLS/config/dirserver.xml" "$E2E_BUILD_DIR/app/live_dirserver.xml"
click_centre "$ok"
poll 5 closed || fail "code page 1252: the notice closes"
key Escape
wait_exit "$APP_PID" 15
check_eq "code page 1252: exit code" 0 "$LAST_EXIT"
reg delete "$key" /f

# Started from another folder, a relative folder typed into the box lands beside the program.
app="$E2E_OUT/app"
mkdir -p "$app/relative/TCLS/config" "$E2E_OUT/elsewhere"
cp "$E2E_EXE" "$app/"
pushd "$E2E_OUT/elsewhere" >/dev/null
start_app "$app/$image"
popd >/dev/null
main_window >/dev/null || die "copied program starts"
click 1000 532
key ctrl+a
xdotool type --delay 30 'relative'
check_eq "typed folder" "relative" "$(field "$(edit_text)" text)"
click 1029 576
notice=$(probe_wait_class DirswitchWindow --image "$image" --text "" --timeout-ms 10000 >/dev/null; probe_list --image "$image" | grep -c 'class="DirswitchWindow"')
check "the notice opened" test "$notice" -ge 2
check "written beside the program" cmp -s "$app/relative/TCLS/config/dirserver.xml" "$E2E_BUILD_DIR/app/live_dirserver.xml"
check "nothing written where it was started" test -z "$(ls -A "$E2E_OUT/elsewhere")"

e2e_finish
