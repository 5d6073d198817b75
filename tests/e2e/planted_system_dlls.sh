#!/bin/bash
# System DLLs planted beside the program are never loaded. The program imports only the system's
# known DLLs statically and binds winmm (the chime) and gdiplus (drawing) on first use, from the
# system directory. Wine is told to search as Windows does (the program's folder before its own
# builtin DLLs); by default it would take its builtin winmm whatever lies beside the program.
#   planted_system_dlls.sh BUILD_DIR DIRSWITCH_EXE PLANTED_DLL
# Helpers run through poll, which shellcheck cannot follow.
# shellcheck source-path=SCRIPTDIR disable=SC2317
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
planted=$3
image=$(basename "$E2E_EXE")
folder="$E2E_OUT/app"
game="$E2E_OUT/game"
mkdir -p "$folder" "$game/TCLS/config" && cp "$E2E_EXE" "$folder/" || die "program copied"
for dll in winmm gdiplus; do cp "$planted" "$folder/$dll.dll" || die "$dll.dll planted"; done

# The game folder comes from the registry, as on a user's machine.
key='HKLM\SOFTWARE\Tencent\LOL'
reg() { "$WINE" reg "$@" /reg:32 </dev/null >/dev/null 2>&1; }
leave_registry_clean() {
    local rc=$?
    reg delete "$key" /f
    (exit "$rc")
    _e2e_cleanup
}
trap leave_registry_clean EXIT
reg add "$key" /v InstallPath /t REG_SZ /d "$(wine_path "$game")" /f || die "registry set"

# A planted DLL that is loaded leaves a mark named as the loader named it (WINMM.dll.loaded).
no_planted_dll_loaded() {
    check "no planted DLL was ever loaded" test -z "$(find "$folder" -iname '*.loaded')"
}

E2E_DLL_OVERRIDES='winmm,gdiplus=n,b' WINEDEBUG=+loaddll start_app "$folder/$image"
loads="$E2E_OUT/$(basename "$image" .exe).0.err"
line=$(probe_wait_class DirswitchWindow --image "$image" --timeout-ms 15000) || { no_planted_dll_loaded; die "main window appears" "$line"; }
main_hwnd=$(field "$line" hwnd)
snapshot
click_centre "$(grep -F 'text="国服转换"' <<<"$tree")"
poll 10 modal || die "the switch's notice opens"
check "the switch wrote the document" cmp -s "$(dirname "$E2E_EXE")/live_dirserver.xml" "$game/TCLS/config/dirserver.xml"
# Wine's log of each DLL it loads (its backslashes doubled): the chime opened the sound device
# through the system's winmm.
loaded() { grep -qiF "Loaded L\"C:\\\\windows\\\\system32\\\\$1\"" "$loads"; }
check "the chime played through the system's winmm" poll 5 loaded winealsa.drv
check "winmm came from the system directory" loaded winmm.dll
check "gdiplus came from the system directory" loaded gdiplus.dll
click_centre "$ok"
poll 5 closed || fail "the notice closes"
key Escape
wait_exit "$APP_PID" 10
check_eq "Esc ends the program, exit code 0" 0 "$LAST_EXIT"
no_planted_dll_loaded

e2e_finish
