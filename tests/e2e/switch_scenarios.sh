#!/bin/bash
# The switch through the real window: each button writes its document below the folder in the box
# and opens the modal notice; a file that cannot be written gives the failure notice and no change.
#   switch_scenarios.sh BUILD_DIR DIRSWITCH_EXE
# The expected documents are the ones generated beside the program (live_/test_dirserver.xml).
# Helpers run through poll, check and the trap, which shellcheck cannot follow.
# shellcheck source-path=SCRIPTDIR disable=SC2317
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
[[ -n "$E2E_EXE" ]] || die "dirswitch.exe given"
image=$(basename "$E2E_EXE")
docs=$(dirname "$E2E_EXE")
games="$E2E_OUT/games"
drive_c="$WINEPREFIX/drive_c"

# The empty box resolves against the root of the current drive, so the program runs from C:.
[[ ! -e "$drive_c/dsapp" && ! -e "$drive_c/TCLS" ]] || die "prefix free of C:\\dsapp and C:\\TCLS"
app_dir="$drive_c/dsapp"
# Leave the shared prefix as found, also when a step dies; the library's clean-up runs after.
leave_prefix_clean() {
    local rc=$?
    rm -rf "$app_dir" "$drive_c/TCLS"
    (exit "$rc")
    _e2e_cleanup
}
trap leave_prefix_clean EXIT
{ mkdir -p "$app_dir" && cp "$E2E_EXE" "$app_dir/"; } || die "program copied to C:\\dsapp"

# ---------------------------------------------------------------- helpers

# set_box TEXT: replaces the folder box's content by typing, as a user would.
set_box() {
    local edit
    { click_centre "$edit_box" && key ctrl+a BackSpace; } || return 1
    [[ -z "$1" ]] || xdotool type -- "$1"
    edit=$(probe_list --image "$image" | grep -F 'class="Edit"')
    [[ "$(field "$edit" text)" == "$1" ]]
}

# prepare DIR HOW: the state of the folder before the click.
prepare() {
    local config="$1/TCLS/config"
    case $2 in
    config) mkdir -p "$config" && rm -f "$config/dirserver.xml" ;;
    long) mkdir -p "$config" && head -c 4096 /dev/zero | tr '\0' x >"$config/dirserver.xml" ;;
    readonly) mkdir -p "$config" && echo "old content" >"$config/dirserver.xml" && chmod 444 "$config/dirserver.xml" ;;
    absent) rm -rf "$1/TCLS" && mkdir -p "$1" ;;
    as-left) ;;
    esac
}

# outcome DIR EXPECT: the file holds a document (live, test) or its old content (old), or nothing exists (none).
outcome() {
    local config="$1/TCLS/config" file="$1/TCLS/config/dirserver.xml"
    case $2 in
    live | test)
        cmp -s "$docs/$2_dirserver.xml" "$file" &&
            [[ "$(ls -A "$config")" == dirserver.xml ]] ;;  # no temporary file left behind
    old) [[ "$(cat "$file")" == "old content" && "$(stat -c %a "$file")" == 444 ]] &&
            [[ "$(ls -A "$config")" == dirserver.xml ]] ;;
    none) [[ ! -e "$1/TCLS" ]] ;;
    esac
}

# ---------------------------------------------------------------- scenario

start_app "$app_dir/$image"
line=$(probe_wait_class DirswitchWindow --image "$image" --timeout-ms 15000) || die "main window appears" "$line"
main_hwnd=$(field "$line" hwnd)
snapshot
edit_box=$(grep -F 'class="Edit"' <<<"$tree")
live_button=$(grep -F 'text="国服转换"' <<<"$tree")
test_button=$(grep -F 'text="体验服转换"' <<<"$tree")

# notice kind | label text | width | left
declare -A notice_text notice_width notice_left
while IFS='|' read -r kind text width left; do
    notice_text[$kind]=$text notice_width[$kind]=$width notice_left[$kind]=$left
done <<'EOF'
live| 正转换完毕 使用多玩盒子进入游戏 禁止使用TGP|422|748
test| 体验服转换完毕 使用多玩盒子进入游戏 禁止使用TGP|458|730
failure| 转换失败 请检查游戏目录|242|838
EOF

# Rows run in order and build on one another (as-left). In the box, @ stands for the folder's path.
# case | folder (C: = the prefix's C drive) | prepare | box | button | notice | file afterwards
while IFS='|' read -r name folder how box button kind expect; do
    [[ "$folder" == C: ]] && dir=$drive_c || dir="$games/$folder"
    prepare "$dir" "$how" || { fail "$name: folder prepared"; continue; }
    box=${box//@/$(wine_path "$dir")}
    set_box "$box" || { fail "$name: box holds '$box'"; continue; }
    if [[ $button == live ]]; then click_centre "$live_button"; else click_centre "$test_button"; fi
    if ! poll 10 modal; then
        [[ -n "$notice" ]] || die "$name: notice opens"
        fail "$name: main window disabled under the notice"
    fi

    win=$(grep -m1 '^hwnd=' <<<"$notice")
    label=$(grep -F 'class="DirswitchLabelEx"' <<<"$notice")
    ok=$(grep -F 'class="DirswitchButtonEx"' <<<"$notice")
    width=${notice_width[$kind]}
    check_eq "$name: $kind notice text" "${notice_text[$kind]}" "$(field "$label" text)"
    check_eq "$name: notice size and place" "${notice_left[$kind]},478,$width,124" "$(field "$win" rect)"
    check_eq "$name: button across the bottom" "确　定 9,75,$((width - 18)),40" \
        "$(field "$ok" text) $(field "$ok" client)"
    check_eq "$name: notice topmost, no taskbar button" "1 0" "$(field "$win" topmost) $(field "$win" appwindow)"
    owner=$(grep -F "hwnd=$(field "$win" owner) " <<<"$tree")
    check_eq "$name: owned by a hidden window" "0" "$(field "$owner" visible)"
    screenshot "notice-$kind.png" "${width}x124+${notice_left[$kind]}+478" >/dev/null
    check "$name: file afterwards ($expect)" outcome "$dir" "$expect"

    click_centre "$ok"
    # The rows after need the main window usable again.
    if poll 5 closed; then pass "$name: its button closes the notice, main window enabled"; else
        die "$name: its button closes the notice, main window enabled"; fi
done <<'EOF'
live on a fresh folder|a|config|@|live|live|live
then test|a|as-left|@|test|test|test
then live again|a|as-left|@|live|live|live
same button twice|a|as-left|@|live|live|live
longer file replaced whole|b|long|@|test|test|test
no TCLS\config below the folder|c|absent|@|live|failure|none
read-only file|d|readonly|@|test|failure|old
trailing backslash|a|as-left|@\|test|test|test
empty box, C:\TCLS\config exists|C:|config||live|live|live
empty box, no C:\TCLS\config|C:|absent||test|failure|none
EOF

key Escape
wait_exit "$APP_PID" 10
check_eq "Esc closes the main window, exit code 0" 0 "$LAST_EXIT"

e2e_finish
