# The notification icon: tooltip, real clicks, and coming back after the taskbar restarts.

test_tray_icon_shows_hidden_window() {
    app_start /s
    main_wait
    drv hidden "$MAIN" 2000 || fail "window shown at a hidden start"
    expect_eq "$(tray_tip)" "松汐定时关机\n没有定时" "tooltip"
    tray_click 1
    drv visible "$MAIN" 5000 || fail "left click did not show the window"
    drv state "$MAIN" | grep -q 'iconic=0 zoomed=0' || fail "not in the normal state: $(drv state "$MAIN")"
    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    tray_click 3
    drv visible "$MAIN" 5000 || fail "right click did not show the window"
    drv state "$MAIN" | grep -q 'foreground=1' || fail "window did not take the focus"
}

test_tray_click_on_visible_window_changes_nothing() {
    app_start
    main_wait
    local before
    before=$(drv state "$MAIN")
    tray_click 1
    sleep 1
    expect_eq "$(drv state "$MAIN" | tail -1)" "$(echo "$before" | tail -1)" "window rectangle"
    drv visible "$MAIN" 1000 || fail "window hidden"
}

test_tray_icon_comes_back_after_taskbar_restart() {
    app_start
    main_wait
    # The taskbar loses every icon when it restarts, then broadcasts TaskbarCreated.
    drv icon "$MAIN" 10000 || fail "no icon at the start"
    drv traydelete "$MAIN" || fail "no icon to delete"
    drv broadcast TaskbarCreated
    expect_eq "$(tray_tip)" "松汐定时关机\n没有定时" "tooltip after TaskbarCreated"
    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    tray_click 1
    drv visible "$MAIN" 5000 || fail "icon did not come back"
}

# The tip's second line names the next request, and a save changes it at once.
test_tip_names_the_next_request_before_and_after_a_save() {
    minute_safe 15
    local now shutdown restart
    now=$(date +%s)
    shutdown=$((now / 60 * 60 - 120 + 86400))   # a daily time two minutes ago: tomorrow's
    restart=$((now / 60 * 60 + 180))
    schedule_file "每天定时关机=$(epoch_hm "$shutdown")" | ini_write
    app_start /s
    main_wait
    expect_eq "$(tray_tip)" "松汐定时关机\\n下次关机：$(day_word "$shutdown") $(epoch_hm "$shutdown")" "tip at the start"
    tray_click 1
    drv visible "$MAIN" 5000 || fail "the icon did not show the window"
    dialog_save 重启 2 "2002=$(date -d "@$restart" +%-H)" "2003=$(date -d "@$restart" +%-M)"
    expect_eq "$(tray_tip)" "松汐定时关机\\n下次重启：$(day_word "$restart") $(epoch_hm "$restart")" "tip after the save"
}

# Started as administrator, the window still hears the shell and a copy started again without
# elevation: it lets the taskbar's restart, the icon's clicks, the second start and the command line's
# reload through its message filter. (Wine has no such filter; its relay log shows what the program asks for.)
test_elevated_copy_lets_the_shells_messages_through() {
    RELAY_FUNCTIONS='user32.ChangeWindowMessageFilterEx' app_start_relay
    main_wait
    local calls message window
    calls=$(relay_calls user32.ChangeWindowMessageFilterEx)
    window=$(drv wait "$MAIN")
    for message in "$(drv regmessage TaskbarCreated)" 2025 "$(drv regmessage TimedShutdown.SecondStart)" \
        "$(drv regmessage TimedShutdown.Reload)"; do
        grep -qiE "^Call user32.ChangeWindowMessageFilterEx\(0*${window#0x},0*$(printf '%x' "$message"),0*1,0+\)$" <<<"$calls" ||
            fail "message $message not let through; calls: [$calls]"
    done
}
