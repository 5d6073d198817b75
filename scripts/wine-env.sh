#!/bin/bash
# Wine + Xvfb fixture for running the Windows build's tests on Linux.
#
#   scripts/wine-env.sh start BUILD_DIR            make/reuse the prefix, start Xvfb and wineserver
#   scripts/wine-env.sh stop BUILD_DIR             end the prefix's processes and the Xvfb
#   scripts/wine-env.sh exec BUILD_DIR -- CMD...   run CMD with the fixture's environment
#                                                  (makes the prefix if missing; no Xvfb)
#   scripts/wine-env.sh env BUILD_DIR              print the environment as shell exports
#
#   source scripts/wine-env.sh
#   wine_env BUILD_DIR          export the variables into this shell
#   wine_env_start / wine_env_stop / wine_env_exec BUILD_DIR ...
#
# DIRSWITCH_NO_SOUND_DEVICE=1 (set when calling wine_env/exec/start_app)
# leaves Windows with no wave-out device.
#
# Everything lives under BUILD_DIR; the user's ~/.wine and $DISPLAY are never used.

# cmake/toolchain-x86_64.cmake reads this line: the one place that names the Wine to use.
WINE_ENV_WINE=/usr/lib/wine/wine64
WINE_ENV_SERVER=/usr/lib/wine/wineserver
# Bump when the prefix settings change so old prefixes get rebuilt.
WINE_ENV_SETUP_VERSION="dirswitch-wine-env 4"

_wine_env_err() { echo "wine-env: $*" >&2; }

# Absolute BUILD_DIR; only start may create it.
_wine_env_dir() {
    if [[ -z "${1:-}" ]]; then
        _wine_env_err "missing BUILD_DIR"
        return 1
    fi
    [[ "${2:-}" == create ]] && { mkdir -p "$1" || return 1; }
    if [[ -d "$1" ]]; then
        (cd "$1" && pwd)
    elif [[ "$1" == /* ]]; then
        echo "$1"
    else
        echo "$PWD/$1"
    fi
}

# Is PID a live Xvfb (not a zombie, not a recycled PID of something else)?
_wine_env_is_xvfb() {
    local pid=$1 stat
    [[ "$pid" =~ ^[0-9]+$ ]] || return 1
    [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == Xvfb ]] || return 1
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ "${stat%% *}" != Z ]]
}

# PulseAudio is always off so a developer's sound server never plays test
# sounds; ALSA goes to the null device. DIRSWITCH_NO_SOUND_DEVICE=1 also turns
# ALSA off: no wave-out device at all (waveOutOpen gives MMSYSERR_NODRIVER).
wine_env_dll_overrides() {
    local overrides="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv="
    [[ "${DIRSWITCH_NO_SOUND_DEVICE:-}" == 1 ]] && overrides+=";winealsa.drv="
    echo "$overrides"
}

# Export the fixture's variables for BUILD_DIR.
wine_env() {
    local dir
    dir=$(_wine_env_dir "${1:-}") || return 1
    export WINEPREFIX="$dir/wineprefix"
    export WINEARCH=win64
    export WINEDEBUG=-all
    WINEDLLOVERRIDES=$(wine_env_dll_overrides)
    export WINEDLLOVERRIDES
    # Code page 936. Without a real glibc zh_CN.UTF-8 locale Wine still picks
    # 936 but decodes Unix strings (argv, file names) as 7-bit ASCII, so the
    # fixture builds one privately and points LOCPATH at it.
    if [[ -e "$dir/locale/zh_CN.UTF-8/LC_CTYPE" ]]; then
        export LOCPATH="$dir/locale"
    else
        unset LOCPATH
    fi
    { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null
    export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$dir/alsa-null.conf"
    export WINE="$WINE_ENV_WINE"
    export WINESERVER="$WINE_ENV_SERVER"
    local display pid
    # No Xvfb files (a caller with its own display) is no error, also under set -e.
    display=$(cat "$dir/xvfb.display" 2>/dev/null) || display=
    pid=$(cat "$dir/xvfb.pid" 2>/dev/null) || pid=
    if [[ -n "$display" ]] && _wine_env_is_xvfb "$pid"; then
        export DISPLAY="$display"
    else
        unset DISPLAY
    fi
    unset WAYLAND_DISPLAY
}

_wine_env_write_reg() {
    # UTF-16 with CRLF: regedit only keeps the Chinese value names this way.
    printf '%s\r\n' \
        'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' \
        '"Managed"="N"' \
        '"Decorated"="N"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' \
        '"ShowCrashDialog"=dword:00000000' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"SimSun"="WenQuanYi Zen Hei"' \
        '"宋体"="WenQuanYi Zen Hei"' \
        '"Microsoft YaHei"="WenQuanYi Micro Hei"' \
        '"微软雅黑"="WenQuanYi Micro Hei"' '' |
        iconv -f UTF-8 -t UTF-16 >"$1"
}

_wine_env_make_prefix() {
    local dir=$1 log="$1/wineprefix-setup.log"
    if [[ -d "$WINEPREFIX" ]]; then
        "$WINESERVER" -k >/dev/null 2>&1
        "$WINESERVER" -w >/dev/null 2>&1
        rm -rf "$WINEPREFIX"
    fi
    _wine_env_write_reg "$dir/wine-settings.reg" || return 1
    # No X needed to build the prefix; keep wineboot off any display.
    if ! { env -u DISPLAY "$WINE" wineboot -i &&
        env -u DISPLAY "$WINE" regedit /S "$(_wine_env_winpath "$dir/wine-settings.reg")" &&
        "$WINESERVER" -w; } >"$log" 2>&1 9>&-; then
        _wine_env_err "prefix setup failed, see $log"
        return 1
    fi
    # Debian's Wine 8 builds a broken path to its own fonts (Tahoma, Marlett,
    # MS Sans Serif, System), leaving dialogs without them; the prefix's Fonts
    # folder is where the registry expects them anyway.
    if ! cp -f /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>>"$log"; then
        _wine_env_err "could not copy Wine's fonts into the prefix (is fonts-wine installed?), see $log"
        return 1
    fi
    # The server flushes the registry on exit, so user.reg shows whether regedit took.
    if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" ||
        ! grep -q '^"ShowCrashDialog"=dword:00000000' "$WINEPREFIX/user.reg"; then
        _wine_env_err "prefix settings missing from $WINEPREFIX/user.reg"
        return 1
    fi
    echo "$WINE_ENV_SETUP_VERSION" >"$WINEPREFIX/.dirswitch-setup-done"
}

# Unix path -> Z: path, without starting a Wine process.
_wine_env_winpath() {
    local p=$1
    echo "Z:${p//\//\\}"
}

_wine_env_make_locale() {
    local dir=$1
    [[ -e "$dir/locale/zh_CN.UTF-8/LC_CTYPE" ]] && return 0
    rm -rf "$dir/locale.tmp" && mkdir -p "$dir/locale.tmp" || return 1
    if ! env LC_ALL=C localedef -i zh_CN -f UTF-8 "$dir/locale.tmp/zh_CN.UTF-8" >"$dir/locale.log" 2>&1; then
        _wine_env_err "localedef zh_CN.UTF-8 failed (see $dir/locale.log): non-ASCII arguments and file names will not reach Windows programs intact"
        rm -rf "$dir/locale.tmp"
        return 0
    fi
    rm -rf "$dir/locale" && mv "$dir/locale.tmp" "$dir/locale"
}

_wine_env_prefix_ready() {
    [[ "$(cat "$WINEPREFIX/.dirswitch-setup-done" 2>/dev/null)" == "$WINE_ENV_SETUP_VERSION" ]]
}

_wine_env_start_xvfb() {
    local dir=$1 pid display n xpid i
    pid=$(cat "$dir/xvfb.pid" 2>/dev/null) || pid=
    display=$(cat "$dir/xvfb.display" 2>/dev/null) || display=
    if _wine_env_is_xvfb "$pid" && [[ -S "/tmp/.X11-unix/X${display#:}" ]]; then
        return 0
    fi
    rm -f "$dir/xvfb.pid" "$dir/xvfb.display"
    for ((n = 90; n < 190; n++)); do
        [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] && continue
        Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp </dev/null >"$dir/xvfb.log" 2>&1 9>&- &
        xpid=$!
        disown "$xpid" 2>/dev/null
        for ((i = 0; i < 200; i++)); do
            # Up when our process owns the lock and the socket exists.
            if [[ -S "/tmp/.X11-unix/X$n" ]] &&
                [[ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" == "$xpid" ]]; then
                echo "$xpid" >"$dir/xvfb.pid"
                echo ":$n" >"$dir/xvfb.display"
                return 0
            fi
            _wine_env_is_xvfb "$xpid" || break
            sleep 0.05
        done
        # Lost a race for this number, or too slow: try the next one.
        _wine_env_is_xvfb "$xpid" && kill "$xpid" 2>/dev/null
    done
    _wine_env_err "could not start Xvfb, see $dir/xvfb.log"
    return 1
}

_wine_env_locked() {
    # Serialise start/stop on one BUILD_DIR (parallel ctest runs, two shells).
    # Long-lived children are started with 9>&- so they don't keep the lock.
    local dir=$1
    shift
    (
        flock 9 || exit 1
        "$@"
    ) 9>"$dir/.wine-env.lock"
}

# Files and prefix, no processes left running: enough for exec.
_wine_env_prepare() {
    local dir=$1
    printf 'pcm.!default { type null }\n' >"$dir/alsa-null.conf.tmp" &&
        mv -f "$dir/alsa-null.conf.tmp" "$dir/alsa-null.conf" || return 1
    _wine_env_make_locale "$dir" || return 1
    wine_env "$dir" || return 1
    _wine_env_prefix_ready || _wine_env_make_prefix "$dir"
}

_wine_env_do_start() {
    local dir=$1
    _wine_env_prepare "$dir" || return 1
    _wine_env_start_xvfb "$dir" || return 1
    wine_env "$dir" || return 1
    # Persistent server: a program then starts in ~0.05 s instead of ~1 s.
    # Its output must not hold a caller's pipe (ctest waits for EOF).
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 9>&-
    # Wine's services (services.exe, winedevice, ...) live as long as the server
    # and inherit stderr from the process that first needs them: start them
    # here, so they never hold a test's output pipe open.
    "$WINE" cmd.exe /c exit </dev/null >>"$dir/wine-services.log" 2>&1 9>&-
    return 0
}

_wine_env_do_stop() {
    local dir=$1 pid i
    wine_env "$dir" || return 1
    if [[ -d "$WINEPREFIX" ]]; then
        "$WINESERVER" -k </dev/null >/dev/null 2>&1
        "$WINESERVER" -w </dev/null >/dev/null 2>&1
    fi
    pid=$(cat "$dir/xvfb.pid" 2>/dev/null) || pid=
    if _wine_env_is_xvfb "$pid"; then
        kill "$pid" 2>/dev/null
        for ((i = 0; i < 100; i++)); do
            _wine_env_is_xvfb "$pid" || break
            sleep 0.05
        done
        _wine_env_is_xvfb "$pid" && kill -KILL "$pid" 2>/dev/null
    fi
    rm -f "$dir/xvfb.pid" "$dir/xvfb.display"
    return 0
}

wine_env_start() {
    local dir
    dir=$(_wine_env_dir "${1:-}" create) || return 1
    _wine_env_locked "$dir" _wine_env_do_start "$dir" || return 1
    wine_env "$dir"
}

wine_env_stop() {
    local dir
    dir=$(_wine_env_dir "${1:-}") || return 1
    [[ -d "$dir" ]] || return 0
    _wine_env_locked "$dir" _wine_env_do_stop "$dir"
}

# Run a command in the fixture's environment (in a subshell, so the caller's stays clean).
wine_env_exec() {
    local dir=$1
    shift
    [[ "${1:-}" == -- ]] && shift
    if [[ $# -eq 0 ]]; then
        _wine_env_err "exec: missing command"
        return 2
    fi
    (
        wine_env "$dir" || exit 1
        # Build-time test discovery may run before any fixture: make the prefix then.
        if ! _wine_env_prefix_ready; then
            dir=$(_wine_env_dir "$dir" create) || exit 1
            _wine_env_locked "$dir" _wine_env_prepare "$dir" || exit 1
            wine_env "$dir" || exit 1
        fi
        exec "$@"
    )
}

_wine_env_main() {
    local cmd=${1:-}
    shift
    case "$cmd" in
    start) wine_env_start "$@" ;;
    stop) wine_env_stop "$@" ;;
    exec) wine_env_exec "$@" ;;
    env)
        wine_env "$@" || return 1
        local v
        for v in WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES LC_ALL LOCPATH ALSA_CONFIG_PATH WINE WINESERVER DISPLAY; do
            [[ -n "${!v:-}" ]] && printf 'export %s=%q\n' "$v" "${!v}"
        done
        return 0
        ;;
    *)
        echo "usage: $0 start|stop|env BUILD_DIR | exec BUILD_DIR -- CMD [ARGS...]" >&2
        return 2
        ;;
    esac
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    _wine_env_main "$@"
    exit $?
fi
