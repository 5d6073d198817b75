#!/bin/bash
# ./run.sh as a user runs it: on a desktop (here the fixture's display) the program opens there and
# run.sh ends with 0 once its window is closed; without a display it saves a screenshot of the
# painted window. It runs this tree's programs in a prefix of its own, kept between runs as a
# user's build/run is.
#   run_script.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
run_sh=$E2E_LIB_DIR/../../run.sh
export DIRSWITCH_RUN_DIR=$E2E_BUILD_DIR/run-script
export DIRSWITCH_RUN_TREE=$E2E_BUILD_DIR
desktop=$DISPLAY

stop_run_prefix() {
    local rc=$?
    (wine_env_stop "$DIRSWITCH_RUN_DIR")
    return $rc
}
trap 'stop_run_prefix; _e2e_cleanup' EXIT

# The probe, looking into run.sh's prefix on the desktop.
run_probe() { (wine_env "$DIRSWITCH_RUN_DIR" && DISPLAY=$desktop "$WINE" "$PROBE" "$@"); }
prefix_ready() { (wine_env "$DIRSWITCH_RUN_DIR" && _wine_env_prefix_ready) || ! _e2e_running "$RUN_PID"; }

DISPLAY=$desktop "$run_sh" >"$E2E_OUT/desktop.out" 2>"$E2E_OUT/desktop.err" &
RUN_PID=$!
E2E_PIDS+=("$RUN_PID")
# A first run makes the prefix before it starts the program.
poll 240 prefix_ready
line=$(run_probe wait --class DirswitchWindow --image dirswitch.exe --timeout-ms 30000) ||
    die "desktop: the main window appeared" "$(cat "$E2E_OUT/desktop.err")"
check_eq "desktop: the main window's place" "829,480,262,120" "$(field "$line" rect)"
check "desktop: closed by Esc" key Escape
wait_exit "$RUN_PID" 30
check_eq "desktop: run.sh's exit code" 0 "$LAST_EXIT"
check_eq "desktop: nothing on stderr" "" "$(cat "$E2E_OUT/desktop.err")"

# Nothing of the desktop run may linger in the prefix: its processes would stay on the other display.
(wine_env_stop "$DIRSWITCH_RUN_DIR")
shot=$DIRSWITCH_RUN_DIR/screenshot.png
rm -f "$shot"
env -u DISPLAY "$run_sh" >"$E2E_OUT/no-display.out" 2>"$E2E_OUT/no-display.err" &
RUN_PID=$!
E2E_PIDS+=("$RUN_PID")
wait_exit "$RUN_PID" 120
check_eq "no display: run.sh's exit code" 0 "$LAST_EXIT"
check_eq "no display: nothing on stderr" "" "$(cat "$E2E_OUT/no-display.err")"
check_eq "no display: the screenshot is the main window's" 262x120 "$(identify -format %wx%h "$shot" 2>&1)"
# An unpainted window is one flat colour; the painted one has its artwork and texts.
colours=$(convert "$shot" -format %k info: 2>&1)
check "no display: the window was painted ($colours colours)" test "$colours" -gt 20
check "no display: its private display stopped" test ! -e "$DIRSWITCH_RUN_DIR/xvfb.pid"

e2e_finish
