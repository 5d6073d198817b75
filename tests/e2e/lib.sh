# shellcheck shell=bash source-path=SCRIPTDIR
# Helpers for end-to-end scenarios run against the Wine + Xvfb fixture
# (scripts/wine-env.sh start BUILD_DIR must have run). A scenario:
#
#   #!/bin/bash
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                 # BUILD_DIR [EXE]; or E2E_BUILD_DIR / E2E_EXE
#   start_app "$E2E_EXE"
#   line=$(probe_wait_class MyClass) || fail "window appeared"
#   check_eq "title" "标题" "$(field "$line" text)"
#   ...
#   e2e_finish
#
# The probe is $PROBE_EXE, else probe.exe found under BUILD_DIR.
# Artefacts (program output, screenshots) go to BUILD_DIR/e2e-out/SCENARIO/.
# start_app and wait_exit must run in the scenario's own shell, not in $(...).
# Scenarios share the display, the pointer and the prefix, and cleanup kills
# whatever started in the prefix during the scenario: run them one at a time
# (ctest RESOURCE_LOCK).

E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_LIB_DIR/../../scripts/wine-env.sh"

E2E_PASSED=0
E2E_FAILED=0
E2E_PIDS=()
E2E_TIMEOUT_MS=${E2E_TIMEOUT_MS:-10000}

# ---------------------------------------------------------------- results

pass() {
    E2E_PASSED=$((E2E_PASSED + 1))
    echo "ok - $1"
}

fail() {
    E2E_FAILED=$((E2E_FAILED + 1))
    echo "FAIL - $1${2:+ ($2)}"
    return 1
}

# check DESC CMD [ARGS...]: passes when CMD succeeds.
check() {
    local desc=$1
    shift
    if "$@"; then pass "$desc"; else fail "$desc" "command failed: $*"; fi
}

# check_eq DESC EXPECTED ACTUAL
check_eq() {
    if [[ "$2" == "$3" ]]; then pass "$1"; else fail "$1" "expected '$2', got '$3'"; fi
}

# Stops the scenario at once (after cleanup) when a step it depends on failed.
die() {
    fail "$1" "${2:-}"
    exit 1
}

e2e_finish() {
    if ((E2E_FAILED > 0)); then
        echo "# $E2E_NAME: $E2E_FAILED failed, $E2E_PASSED passed (artefacts in $E2E_OUT)"
        exit 1
    fi
    if ((E2E_PASSED == 0)); then
        echo "# $E2E_NAME: no checks ran"
        exit 1
    fi
    echo "# $E2E_NAME: all $E2E_PASSED passed"
    exit 0
}

# ---------------------------------------------------------------- set-up

e2e_init() {
    E2E_BUILD_DIR=${1:-${E2E_BUILD_DIR:-}}
    E2E_EXE=${2:-${E2E_EXE:-}}
    E2E_NAME=$(basename "$0" .sh)
    if [[ -z "$E2E_BUILD_DIR" ]]; then
        echo "usage: $0 BUILD_DIR [EXE]" >&2
        exit 2
    fi
    E2E_BUILD_DIR=$(cd "$E2E_BUILD_DIR" && pwd) || exit 2
    wine_env "$E2E_BUILD_DIR" || exit 1
    [[ -n "${DISPLAY:-}" ]] || die "fixture running" "no Xvfb: run scripts/wine-env.sh start $E2E_BUILD_DIR"
    _wine_env_prefix_ready || die "fixture running" "no prefix in $WINEPREFIX"
    if [[ -n "$E2E_EXE" && ! -f "$E2E_EXE" ]]; then
        die "program exists" "$E2E_EXE"
    fi
    PROBE=$(_e2e_find_probe) || die "probe found" "set PROBE_EXE or build probe.exe under $E2E_BUILD_DIR"
    E2E_OUT="$E2E_BUILD_DIR/e2e-out/$E2E_NAME"
    rm -rf "$E2E_OUT" && mkdir -p "$E2E_OUT" || exit 1
    # Anything in our prefix started after this moment belongs to the scenario.
    _e2e_start_ticks $$ && E2E_START_TICKS=$E2E_TICKS
    trap _e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

_e2e_find_probe() {
    local p
    for p in "${PROBE_EXE:-}" "$E2E_BUILD_DIR/probe.exe" "$E2E_BUILD_DIR/tools/probe.exe" \
        "$E2E_BUILD_DIR/bin/probe.exe"; do
        [[ -n "$p" && -f "$p" ]] && { echo "$p"; return 0; }
    done
    return 1
}

# ---------------------------------------------------------------- processes

# Process start time in clock ticks since boot (field 22 of /proc/PID/stat),
# into E2E_TICKS: no subshell, as the sweep reads every process.
_e2e_start_ticks() {
    local stat f
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    read -r -a f <<<"$stat"
    E2E_TICKS=${f[19]}
}

# Running (not gone, not a zombie waiting to be reaped)?
_e2e_running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    [[ "${stat%% *}" != Z ]]
}

# start_app EXE [ARGS...]: runs a Windows program in the background.
# Sets APP_PID (Unix pid, for wait_exit); output goes to $E2E_OUT/NAME.N.out/.err.
# DIRSWITCH_NO_SOUND_DEVICE=1 start_app ... starts it with no sound device;
# E2E_DLL_OVERRIDES='name=n,b' start_app ... adds to Wine's DLL overrides.
start_app() {
    local exe=$1 n=${#E2E_PIDS[@]} log
    shift
    log="$E2E_OUT/$(basename "$exe" .exe).$n"
    WINEDLLOVERRIDES="$(wine_env_dll_overrides)${E2E_DLL_OVERRIDES:+;$E2E_DLL_OVERRIDES}" \
        "$WINE" "$exe" "$@" </dev/null >"$log.out" 2>"$log.err" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
}

# wait_exit PID TIMEOUT_SECONDS: returns the program's exit code and sets
# LAST_EXIT. Wine passes the Windows code & 255 (-1 is 255, a crash
# 0xC0000005 is 5), except that a nonzero code with a zero low byte (256) is 1.
# On timeout LAST_EXIT=timeout and it returns 124.
wait_exit() {
    local pid=$1 deadline now
    deadline=$(($(_e2e_now_us) + $(_e2e_seconds_to_us "$2")))
    while _e2e_running "$pid"; do
        now=$(_e2e_now_us)
        if ((now >= deadline)); then
            LAST_EXIT=timeout
            return 124
        fi
        sleep 0.05
    done
    wait "$pid"
    LAST_EXIT=$?
    return "$LAST_EXIT"
}

_e2e_now_us() {
    local t=${EPOCHREALTIME/[.,]/}
    echo $((10#$t))
}

# "2", "0.5", "1.25" -> microseconds, without floating-point arithmetic.
_e2e_seconds_to_us() {
    local whole=${1%%.*} frac=
    [[ "$1" == *.* ]] && frac=${1#*.}
    frac=${frac}000000
    echo $((10#${whole:-0} * 1000000 + 10#${frac:0:6}))
}

# Wine processes of our prefix started during the scenario, minus Wine's own
# services (which a persistent wineserver keeps for the next scenario).
_e2e_scenario_wine_pids() {
    local dir pid cmd
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        [[ "$pid" == "$$" ]] && continue
        _e2e_start_ticks "$pid" || continue
        ((E2E_TICKS >= E2E_START_TICKS)) || continue
        tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        cmd=$(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")
        case "$cmd" in
        *\\system32\\services.exe* | *\\system32\\winedevice.exe* | *\\system32\\plugplay.exe* | \
            *\\system32\\svchost.exe* | *\\system32\\rpcss.exe* | *"explorer.exe /desktop"* | "") continue ;;
        *wineserver*) continue ;;
        esac
        _e2e_running "$pid" && echo "$pid"
    done
}

_e2e_kill_all() {
    local pids=("$@") pid i alive
    ((${#pids[@]})) || return 0
    kill "${pids[@]}" 2>/dev/null
    for ((i = 0; i < 40; i++)); do
        alive=0
        for pid in "${pids[@]}"; do _e2e_running "$pid" && alive=1; done
        ((alive)) || return 0
        sleep 0.05
    done
    kill -KILL "${pids[@]}" 2>/dev/null
    sleep 0.2
    for pid in "${pids[@]}"; do _e2e_running "$pid" && return 1; done
    return 0
}

_e2e_cleanup() {
    local rc=$? pid leftovers=()
    ((E2E_FAILED > 0)) && _e2e_save_evidence
    for pid in "${E2E_PIDS[@]}"; do _e2e_running "$pid" && leftovers+=("$pid"); done
    while read -r pid; do
        [[ " ${leftovers[*]} " == *" $pid "* ]] || leftovers+=("$pid")
    done < <(_e2e_scenario_wine_pids)
    if ((${#leftovers[@]})); then
        echo "# cleanup: killing leftover processes ${leftovers[*]}"
        if ! _e2e_kill_all "${leftovers[@]}"; then
            # Last resort, and only for this scenario's prefix; keep the server warm after.
            echo "# cleanup: processes survived SIGKILL, running wineserver -k"
            "$WINESERVER" -k >/dev/null 2>&1
            "$WINESERVER" -w >/dev/null 2>&1
            "$WINESERVER" -p </dev/null >/dev/null 2>&1
        fi
    fi
    wait 2>/dev/null
    exit "$rc"
}

# The screen and the window tree as they were when the scenario failed.
_e2e_save_evidence() {
    [[ -n "${E2E_OUT:-}" && -n "${PROBE:-}" ]] || return 0
    screenshot "failure.png" >/dev/null 2>&1
    probe list >"$E2E_OUT/failure-windows.txt" 2>&1
}

# ---------------------------------------------------------------- probe

probe() { "$WINE" "$PROBE" "$@"; }

probe_list() { probe list "$@"; }

# probe_wait_class CLASS [--text T] [--image EXE] [--gone] [--timeout-ms N]
probe_wait_class() {
    local cls=$1
    shift
    probe wait --class "$cls" --timeout-ms "$E2E_TIMEOUT_MS" "$@"
}

# field LINE KEY: the value of KEY in a probe line, quotes and escapes undone.
field() {
    local rest=$1 key=$2 raw
    local re='^ *([a-z]+)=("([^"\\]|\\.)*"|[^ ]*)(.*)$'
    while [[ "$rest" =~ $re ]]; do
        raw=${BASH_REMATCH[2]}
        rest=${BASH_REMATCH[4]}
        [[ "${BASH_REMATCH[1]}" == "$key" ]] || continue
        if [[ "$raw" == \"*\" ]]; then
            raw=${raw:1:${#raw}-2}
            raw=${raw//\\\"/\"}
            printf '%b\n' "$raw"
        else
            printf '%s\n' "$raw"
        fi
        return 0
    done
    return 1
}

# ---------------------------------------------------------------- input

# Real X input on the fixture display, as a user's pointer and keyboard.
# mousemove --sync waits ~15 s when the pointer is already there, so step off first.
move() {
    if [[ "$(xdotool getmouselocation)" == "x:$1 y:$2 "* ]]; then
        xdotool mousemove --sync $(($1 > 0 ? $1 - 1 : 1)) "$2" || return 1
    fi
    xdotool mousemove --sync "$1" "$2"
}
click() { move "$1" "$2" && xdotool click "${3:-1}"; }
mouse_down() { xdotool mousedown "${1:-1}"; }
mouse_up() { xdotool mouseup "${1:-1}"; }
key() { xdotool key "$@"; }

# drag X1 Y1 X2 Y2: press, move in steps (Wine needs the motion), release.
drag() {
    local i steps=8
    move "$1" "$2" && mouse_down 1 || return 1
    for ((i = 1; i <= steps; i++)); do
        move $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps)) || break
    done
    mouse_up 1
}

# ---------------------------------------------------------------- pixels

# screenshot FILE [WxH+X+Y]: FILE relative to $E2E_OUT unless absolute.
screenshot() {
    local file=$1
    [[ "$file" == /* ]] || file="$E2E_OUT/$file"
    if [[ -n "${2:-}" ]]; then
        import -display "$DISPLAY" -window root -crop "$2" +repage "$file"
    else
        import -display "$DISPLAY" -window root "$file"
    fi && echo "$file"
}

# pixel_of_screenshot FILE X Y: prints RRGGBB.
pixel_of_screenshot() {
    local file=$1
    [[ "$file" == /* || -f "$file" ]] || file="$E2E_OUT/$file"
    /usr/bin/convert "$file" -alpha off -format "%[hex:u.p{$2,$3}]" info:
}

# wine_path UNIX_PATH: the same place as a Windows program sees it (drive Z:).
wine_path() { echo "Z:${1//\//\\}"; }

# ---------------------------------------------------------------- the switcher's windows

# poll SECONDS CMD...: retries CMD until it succeeds or the time is up.
poll() {
    local end=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000))
    shift
    until "$@"; do
        ((${EPOCHREALTIME/[.,]/} < end)) || return 1
        sleep 0.05
    done
}

# snapshot: with $image and $main_hwnd set, the program's windows into $tree, the main window's
# line into $main, the notice (any other visible top-level window of the program, with its
# controls) into $notice, and the notice's label and button into $label and $ok.
snapshot() {
    tree=$(probe_list --image "$image") || return 1
    main=$(grep -F "hwnd=$main_hwnd " <<<"$tree")
    notice=$(awk -v main="hwnd=$main_hwnd " '/^hwnd=/ { inside = / visible=1 / && index($0, main) != 1 } inside' <<<"$tree")
    label=$(grep -F 'class="DirswitchLabelEx"' <<<"$notice")
    ok=$(grep -F 'class="DirswitchButtonEx"' <<<"$notice")
    return 0
}
modal() { snapshot && [[ -n "$notice" && "$(field "$main" enabled)" == 0 ]]; }
closed() { snapshot && [[ -z "$notice" && "$(field "$main" enabled)" == 1 ]]; }

# centre LINE: the screen point in the middle of the window that a probe line describes.
centre() {
    local x y w h
    IFS=, read -r x y w h <<<"$(field "$1" rect)"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# click_centre LINE: clicks the middle of the window that a probe line describes.
click_centre() {
    local at
    at=$(centre "$1")
    click ${at% *} ${at#* }
}
