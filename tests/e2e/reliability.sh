#!/bin/bash
# Many switches in a row, then faults on the target between switches, driven by pointer input:
# the file is always the old bytes or exactly the new document, nothing accumulates, and a failed
# write shows the failure notice.
#   reliability.sh BUILD_DIR COUNTED_DIRSWITCH_EXE SWITCH_DRIVER_EXE
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
driver=$3
live=$(wine_path "$E2E_BUILD_DIR/app/live_dirserver.xml")
test_doc=$(wine_path "$E2E_BUILD_DIR/app/test_dirserver.xml")
switches=${DIRSWITCH_SOAK_SWITCHES:-200}

set_folder() { "$WINE" reg add 'HKLM\SOFTWARE\Tencent\LOL' /v InstallPath /t REG_SZ /d "$1" /f /reg:32 </dev/null >/dev/null 2>&1; }

# drive MODE FOLDER [COUNT]: runs the driver and takes over its ok/FAIL lines.
drive() {
    local out
    out=$("$WINE" "$driver" "$(wine_path "$E2E_EXE")" "$2" "$live" "$test_doc" "$1" ${3:-} 2>"$E2E_OUT/driver-$1.err")
    echo "$out" >"$E2E_OUT/driver-$1.out"
    while IFS= read -r line; do
        case $line in
        "ok - "*) pass "${line#ok - }" ;;
        "FAIL - "*) fail "${line#FAIL - }" ;;
        esac
    done <<<"$out"
    grep -q "^# .* 0 failed" <<<"$out" || fail "$1: the driver finished cleanly"
}

game="$WINEPREFIX/drive_c/reliability"
for mode in soak removed locked readonly held-briefly held-long; do
    rm -rf "$game" && mkdir -p "$game/TCLS/config"
    set_folder 'C:\reliability'
    drive "$mode" 'C:\reliability' $([[ $mode == soak ]] && echo "$switches")
done
rm -rf "$game"

# A full disk: a small file system mapped as drive Q:, filled up around an existing target.
small="$E2E_OUT/small"
mkdir -p "$small"
if mount -t tmpfs -o size=64k tmpfs "$small" 2>/dev/null; then
    mkdir -p "$small/game/TCLS/config"
    printf 'old bytes of the client' >"$small/game/TCLS/config/dirserver.xml"
    dd if=/dev/zero of="$small/filler" bs=4k 2>/dev/null || true
    ln -sfn "$small" "$WINEPREFIX/dosdevices/q:"
    set_folder 'Q:\game'
    drive full 'Q:\game'
    check "full: the target kept its bytes" test "$(cat "$small/game/TCLS/config/dirserver.xml")" = "old bytes of the client"
    rm -f "$WINEPREFIX/dosdevices/q:"
    umount "$small"
else
    echo "# full disk: skipped, a small file system cannot be mounted here (needs root)"
fi
"$WINE" reg delete 'HKLM\SOFTWARE\Tencent\LOL' /f /reg:32 </dev/null >/dev/null 2>&1

e2e_finish
