#!/bin/bash
# Proves the end-to-end tooling on a known window: start, find, inspect,
# screenshot, real pointer and key input, close, exit code.
#   smoke_probe.sh BUILD_DIR SMOKE_WINDOW_EXE
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_EXE" ]] || die "smoke_window.exe given"

image=$(basename "$E2E_EXE")
start_app "$E2E_EXE"
line=$(probe_wait_class SmokeWindow --image "$image") || die "window appears" "$line"

# key | expected value
while IFS='|' read -r k want; do
    check_eq "$k" "$want" "$(field "$line" "$k")"
done <<'EOF'
class|SmokeWindow
text|冒烟测试
rect|100,100,300,200
depth|0
visible|1
enabled|1
topmost|0
hung|0
EOF

hwnd=$(field "$line" hwnd)
IFS=, read -r left top width height <<<"$(field "$line" rect)"
IFS=, read -r _ _ cw ch <<<"$(field "$line" client)"
# Client area: symmetric side/bottom frame, the rest above is the caption.
frame=$(((width - cw) / 2))
cx=$((left + frame))
cy=$((top + height - frame - ch))
check "client area is inside the frame" test "$cw" -gt 0 -a "$ch" -gt 0 -a "$cx" -gt "$left" -a "$cy" -gt "$top"

# The window paints its client area 2080C0; the probe and the screenshot must agree.
shot=$(screenshot smoke.png "${width}x${height}+${left}+${top}") || fail "screenshot taken"
mid_x=$((cx + cw / 2))
mid_y=$((cy + ch / 2))
check_eq "client colour in screenshot" 2080C0 "$(pixel_of_screenshot "$shot" $((mid_x - left)) $((mid_y - top)))"
check_eq "client colour from probe" 2080C0 "$(probe pixel "$mid_x" "$mid_y")"
caption=$(pixel_of_screenshot "$shot" $((width / 2)) $((frame + 2)))
check "caption is not client colour ($caption)" test "$caption" != 2080C0

# Real pointer input lands at the right client coordinates.
click "$mid_x" "$mid_y"
want="点击 $((mid_x - cx)),$((mid_y - cy))"
line=$(probe_wait_class SmokeWindow --text "$want" --timeout-ms 3000)
check_eq "click reaches the window" "$want" "$(field "$line" text)"

# Real key input reaches the focused window (it has focus after the click).
key space
line=$(probe_wait_class SmokeWindow --text "按键 32" --timeout-ms 3000)
check_eq "key reaches the window" "按键 32" "$(field "$line" text)"

check "close posted" probe close "$hwnd"
check "window gone" probe_wait_class SmokeWindow --gone --timeout-ms 5000
wait_exit "$APP_PID" 10
check_eq "exit code" 7 "$LAST_EXIT"

e2e_finish
