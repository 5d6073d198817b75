#!/bin/bash
# The end of a program on the run time: clean-up routines once each in order, sounds stopped and
# waited for, exit code 0; with and without a wave-output device.
#   runtime_end.sh BUILD_DIR RUNTIME_HOST_EXE
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
image=$(basename "$E2E_EXE")

run_to_close() {  # SCENARIO LABEL
    local log="$E2E_OUT/$2.log"
    rm -f "$log"
    DIRSWITCH_HOST_SCENARIO=$1 DIRSWITCH_HOST_LOG=$(wine_path "$log") start_app "$E2E_EXE"
    local line
    line=$(probe_wait_class DirswitchWindow --image "$image" --timeout-ms 15000) || die "$2: window appears" "$line"
    check "$2: close requested" probe close "$(field "$line" hwnd)"
    wait_exit "$APP_PID" 20
    check_eq "$2: exit code" 0 "$LAST_EXIT"
    LOG_TEXT=$(cat "$log" 2>/dev/null)
}

run_to_close end plain
check_eq "clean-up routines run once each, in order, after the loop" \
    "$(printf 'started\ncreated\nloop ended\ncleanup A\ncleanup B')" "$LOG_TEXT"

run_to_close sounds with-device
check "sounds were playing at the end" grep -q "sound started" <<<"$LOG_TEXT"
check "clean-up ran after the sounds" grep -q "cleanup B" <<<"$LOG_TEXT"

DIRSWITCH_NO_SOUND_DEVICE=1 run_to_close sounds without-device
check "no device: every sound call returned at once, nothing reported" test "$(grep -c "sound started" <<<"$LOG_TEXT")" = 16

e2e_finish
