#!/bin/bash
# The notice window under a real pointer: the button's caption follows hover, a click needs press and
# release on the button, a press on the label drags the window, Esc does not close it, and the second
# click of a double-click on its button does not reach the main window's buttons under it.
#   notice_scenarios.sh BUILD_DIR DIRSWITCH_EXE
# Helpers run through poll and check, which shellcheck cannot follow.
# shellcheck source-path=SCRIPTDIR disable=SC2317
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_EXE" ]] || die "dirswitch.exe given"
image=$(basename "$E2E_EXE")
docs=$(dirname "$E2E_EXE")
game="$E2E_OUT/game"
mkdir -p "$game/TCLS/config" || die "game folder made"

# ---------------------------------------------------------------- helpers

still_open() { sleep 0.5 && snapshot && [[ -n "$notice" ]]; }
notice_at() { snapshot && [[ "$(field "$notice" rect)" == "$1" ]]; }

# point WHERE: a screen point named relative to the notice as last seen. Wine learns nothing of the
# pointer outside its windows, so a return to the very pixel it left from would bring no move:
# the pointer comes back to another pixel of the button (button-side).
point() {
    local x y w h
    IFS=, read -r x y w h <<<"$(field "$notice" rect)"
    case $1 in
    button) centre "$ok" ;;
    button-side) echo "$((x + w / 4)) $((y + 95))" ;;
    button-right) echo "$((x + w * 3 / 4)) $((y + 95))" ;;
    label) centre "$label" ;;
    background) echo "$((x + w / 2)) $((y + 64))" ;;  # between the label and the button
    outside) echo "$((x - 150)) $((y - 150))" ;;
    esac
}

go() {
    local p
    read -r -a p <<<"$(point "$1")"
    move "${p[@]}"
}

# caption_is white|grey: the button's caption and image as the screen shows them. Counts over the
# caption's box rather than single pixels, as the glyph edges are anti-aliased.
caption_is() {
    local x y w h shot counts bg dark light grey bright
    IFS=, read -r x y w h <<<"$(field "$notice" rect)"
    shot=$(screenshot caption.png "${w}x${h}+${x}+${y}") || return 1
    # dark: all channels below 115; light: all above 224; grey: exactly 0x323232; bright: all above 249.
    counts=$(convert "$shot" -crop "56x22+$((w / 2 - 28))+83" +repage -alpha off -depth 8 \
        -format %c histogram:info:- | awk -F'[:(), ]+' '
        { if ($3 < 115 && $4 < 115 && $5 < 115) dark += $2
          if ($3 > 224 && $4 > 224 && $5 > 224) light += $2
          if ($3 > 249 && $4 > 249 && $5 > 249) bright += $2
          if ($6 == "#323232") grey += $2 }
        END { print dark + 0, light + 0, grey + 0, bright + 0 }')
    read -r dark light grey bright <<<"$counts"
    bg=$(pixel_of_screenshot "$shot" 30 95)  # the button image beside the caption
    local blue=$((16#${bg:4:2} - 16#${bg:0:2} > 80))
    case $1 in
    white) ((dark == 0 && bright >= 10 && light < 300 && blue)) ;;
    grey) ((grey >= 5 && dark >= 30 && !blue)) ;;
    esac
}

# caption_becomes STATE: the caption settles on STATE (pointer-left arrives late under Wine).
caption_becomes() { poll 3 caption_is "$1"; }

open_live_notice() {
    click "${live_button[@]}"
    poll 10 modal || die "$1: live notice opens modal"
    check_eq "$1: notice size and place" "748,478,422,124" "$(field "$notice" rect)"
}

# ---------------------------------------------------------------- scenario

start_app "$E2E_EXE"
line=$(probe_wait_class DirswitchWindow --image "$image" --timeout-ms 15000) || die "main window appears" "$line"
main_hwnd=$(field "$line" hwnd)
tree=$(probe_list --image "$image")
read -r -a live_button <<<"$(centre "$(grep -F 'text="国服转换"' <<<"$tree")")"
read -r -a edit_box <<<"$(centre "$(grep -F 'class="Edit"' <<<"$tree")")"
folder=$(wine_path "$game")
click "${edit_box[@]}" && key ctrl+a BackSpace && xdotool type -- "$folder"
check_eq "folder typed into the box" "$folder" "$(field "$(probe_list --image "$image" | grep -F 'class="Edit"')" text)"

open_live_notice "first notice"
key Escape
check "Esc leaves the notice open" still_open
check_eq "Esc went to the notice" "$(field "$notice" rect)" \
    "$(xdotool getwindowfocus getwindowgeometry --shell | awk -F= '{ v[$1] = $2 } END { print v["X"] "," v["Y"] "," v["WIDTH"] "," v["HEIGHT"] }')"

# Pointer path over the notice: where | caption afterwards
while IFS='|' read -r where colour; do
    go "$where"
    check "hover: pointer on $where, caption $colour" caption_becomes "$colour"
done <<'EOF'
button|white
background|grey
button|white
label|grey
button|white
outside|grey
button-side|white
EOF
screenshot hover.png "422x124+748+478" >/dev/null

# Presses that must not click: the button is released elsewhere, or the pointer left the window
# while held (the press is forgotten). Path while held | where released.
while IFS='|' read -r path release; do
    { go button && caption_becomes white && mouse_down; } || die "$path: press on the button"
    for where in $path; do
        go "$where"
        [[ $where == outside ]] && sleep 0.7  # pointer-left is late under Wine
    done
    [[ $release == button* ]] || check "$path: caption grey while held off the button" caption_becomes grey
    mouse_up
    # The steps after need the notice still open.
    if still_open; then pass "$path, released on $release: no click, notice stays"; else
        die "$path, released on $release: no click, notice stays"; fi
    check_eq "$path: a press on the button never moves the window" "748,478,422,124" "$(field "$notice" rect)"
done <<'EOF'
background|background
outside|outside
outside button-side|button-side
EOF

go button && mouse_down
go background
check "held off the button: caption grey" caption_becomes grey
go button
check "back over the button while held: caption white" caption_becomes white
mouse_up
if poll 5 closed; then pass "press, off and back, release on the button: closed, main window enabled"; else
    die "press, off and back, release on the button: closed, main window enabled"; fi

# Drags by the label: offset | where the window ends up.
open_live_notice "second notice"
while IFS='|' read -r dx dy want; do
    read -r -a p <<<"$(point label)"
    if ((dx == 0 && dy == 0)); then
        move "${p[@]}" && mouse_down && mouse_up
    else
        drag "${p[@]}" $((p[0] + dx)) $((p[1] + dy))
    fi
    check "label dragged by $dx,$dy: window at $want" poll 3 notice_at "$want"
done <<'EOF'
0|0|748,478,422,124
100|60|848,538,422,124
-250|-100|598,438,422,124
EOF
screenshot dragged.png "422x124+598+438" >/dev/null
go button && xdotool click 1
check "after drags the button closes the notice, main window enabled" poll 5 closed

# A double-click on the notice's button, a common habit: the first click closes it, and the second
# press lands on the main window's buttons that lie under it (体验服转换 under the left half,
# 国服转换 under the right). It must not switch again.
holds() { cmp -s "$docs/$1_dirserver.xml" "$game/TCLS/config/dirserver.xml"; }
for half in button-side button-right; do
    open_live_notice "double-click on $half"
    go "$half" && xdotool click --repeat 2 --delay 80 1
    sleep 1.5  # a second switch would have opened its notice by now
    closed || die "double-click on $half: notice closed, no second notice, main window enabled"
    pass "double-click on $half: notice closed, no second notice, main window enabled"
    check "double-click on $half: the file still holds the live document" holds live
done
read -r -a test_button <<<"$(centre "$(grep -F 'text="体验服转换"' <<<"$tree")")"
click "${test_button[@]}"
check "a click on 体验服转换 after the double-click time switches" poll 10 modal
check_eq "its notice is the test notice" " 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP" "$(field "$label" text)"
check "the file holds the test document" holds test
go button && xdotool click 1
check "the notice closes" poll 5 closed

key Escape
wait_exit "$APP_PID" 10
check_eq "Esc closes the main window, exit code 0" 0 "$LAST_EXIT"

e2e_finish
