#!/bin/bash
# A DLL planted beside the program is never loaded by its DLL commands: they look in the system
# directory only, so the command is not found there and the run time reports it.
#   runtime_planted_dll.sh BUILD_DIR RUNTIME_HOST_EXE PLANTED_DLL
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
planted=$3
folder="$E2E_OUT/app"
mkdir -p "$folder"
cp "$E2E_EXE" "$folder/" && cp "$planted" "$folder/dsplanted.dll" || die "program and DLL copied"
image=$(basename "$E2E_EXE")

DIRSWITCH_HOST_SCENARIO=planted-dll start_app "$folder/$image"
box=$(probe_wait_class '#32770' --image "$image" --timeout-ms 15000) || die "error box appears" "$box"
check "the command is not found in the system directory" grep -qF 'dsplanted.dll' <<<"$(probe_list --image "$image")"
check "box dismissed" probe click-dialog-button "$(field "$box" hwnd)"
wait_exit "$APP_PID" 20
check_eq "exit code -1" 255 "$LAST_EXIT"
check "the planted DLL was never loaded" test ! -e "$folder/dsplanted.dll.loaded"

e2e_finish
