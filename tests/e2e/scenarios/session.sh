# After a power request: the program ends with the session (the icon removed at WM_ENDSESSION), and
# where another program or the user refuses the session's end, it goes on with its icon and its
# schedules, and says that the request did not complete.

# A window that refuses WM_QUERYENDSESSION, as an editor with an unsaved document does: the shutdown is
# asked for, the session does not end, and a minute later the program goes on: its window and tip say
# 关机未完成, and the restart scheduled two minutes after is announced and made once the editor is gone.
test_refused_end_of_session_keeps_the_program_and_its_schedules() {
    (cd "$E2E_DIR" && wine "$DRIVER_EXE" blockend 'C:\TS\block.log' >/dev/null 2>&1) &
    drv wait "未保存的文档" 60000 >/dev/null || fail "no refusing window within 60 s of its start"
    notice_minute 35
    local second=$((NOTICE_EPOCH + 120))
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$(epoch_hm "$second")" | ini_write
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    local deadline=$((SECONDS + 100))
    until relay_calls user32.ExitWindowsEx | grep -q .; do
        [ $SECONDS -lt $deadline ] || fail "no request"
        sleep 0.5
    done
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "Call user32.ExitWindowsEx(00000008,$SHUTDOWN_REASON)" "ExitWindowsEx calls"
    sleep 30
    app_running || fail "the program ended although the session did not"
    grep -q '^query' "$APP_DIR/block.log" 2>/dev/null || fail "the refusing window was never asked"
    local status
    # Told a minute after the request, when the session has not ended by then.
    status=$(drv until "$MAIN" 1010 "关机未完成：被其他程序或用户取消" 60000) || status=$(drv text "$MAIN" 1010)
    expect_eq "$status" "关机未完成：被其他程序或用户取消" "the window's status"
    expect_eq "$(tray_tip)" "松汐定时关机\\n关机未完成：被其他程序或用户取消\\n下次重启：$(day_word "$second") $(epoch_hm "$second")" \
        "tip after the refusal"
    tray_click 1
    drv visible "$MAIN" 5000 || fail "the icon did not show the window"
    screenshot unfinished
    window_screenshot unfinished-window "$MAIN"
    drv close "未保存的文档"
    drv gone "未保存的文档" 5000 || fail "the refusing window stayed"
    expect_countdown 重启 "$(epoch_hm "$second")"
    wait_exit 100 || fail "the later restart did not end the session"
    expect_eq "$(relay_calls user32.ExitWindowsEx | tr '\n' ' ')" \
        "Call user32.ExitWindowsEx(00000008,$SHUTDOWN_REASON) Call user32.ExitWindowsEx(00000002,$SHUTDOWN_REASON) " \
        "ExitWindowsEx calls"
    relay_calls shell32.Shell_NotifyIconW | grep -q '^Call shell32.Shell_NotifyIconW(00000002,' ||
        fail "notification icon not deleted when the session ended"
}
