#!/bin/bash
# Fatal errors of the run time: the error box's caption and text, no clean-up routine, exit code -1.
#   runtime_fatal.sh BUILD_DIR RUNTIME_HOST_EXE
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
image=$(basename "$E2E_EXE")

# scenario | what the box must say
while IFS='|' read -r scenario message; do
    log="$E2E_OUT/$scenario.log"
    rm -f "$log"
    DIRSWITCH_HOST_SCENARIO=$scenario DIRSWITCH_HOST_LOG=$(wine_path "$log") start_app "$E2E_EXE"
    box=$(probe_wait_class '#32770' --image "$image" --timeout-ms 15000) || { fail "$scenario: error box appears"; continue; }
    check_eq "$scenario: box caption" "错误" "$(field "$box" text)"
    tree=$(probe_list --image "$image")
    check "$scenario: heading" grep -q "运行时出错!" <<<"$tree"
    check "$scenario: message" grep -qF "错误信息：$message" <<<"$tree"
    check "$scenario: no code shown for code 0" test "$(grep -c "错误代码" <<<"$tree")" = 0
    if [[ $scenario != no-start-window && $scenario != bad-description ]]; then
        # Events stop before the box shows: the program's window is inert behind it.
        check "$scenario: the program's window exists behind the box" grep -q 'class="DirswitchWindow"' <<<"$tree"
    fi
    screenshot "$scenario.png" >/dev/null
    check "$scenario: box dismissed" probe click-dialog-button "$(field "$box" hwnd)"
    wait_exit "$APP_PID" 20
    check_eq "$scenario: exit code -1" 255 "$LAST_EXIT"
    check "$scenario: no clean-up routine ran" test "$(cat "$log" 2>/dev/null | grep -c cleanup)" = 0
done <<'EOF2'
no-start-window|载入启动窗口失败
bad-description|载入窗口模板数据段出错!
missing-dll|无法找到 DLL 命令 NoSuchFunctionAnywhere (advapi32.dll)
EOF2

e2e_finish
