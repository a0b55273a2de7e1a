# Start-up, single instance, minimize and the close question.

test_shows_main_window_with_its_controls() {
    app_start
    main_wait
    drv visible "$MAIN" 5000 || fail "window not visible"
    local caption
    caption=$(drv windows | awk -F'\t' '$2 == "TimedShutdown.Form1" {print $5}')
    expect_contains "$caption" "鹭岩定时关机 1.0  " "caption"
    local controls
    # The two clock labels (1001, 1002) fill at the first tick; the scheduler scenarios read them.
    controls=$(drv controls "$MAIN" | cut -f1,2,4 | sed -E 's/^(100[12]\tStatic\t).*/\1/' | sort)
    expect_eq "$controls" "$(printf '%s\n' \
        $'1001\tStatic\t' $'1002\tStatic\t' $'1003\tButton\t定时关机' $'1004\tButton\t设置…' \
        $'1005\tListBox\t' $'1006\tButton\t定时重启' $'1007\tButton\t设置…' $'1008\tListBox\t' \
        $'1009\tButton\t开机自动运行' $'1010\tStatic\t' $'1011\tButton\t定时睡眠' $'1012\tButton\t设置…' \
        $'1013\tListBox\t' | sort)" "controls"
    # The line on a request that did not complete shows only then.
    drv controls "$MAIN" | grep -qP '^1010\t.*visible=0' || fail "the status line shows"
}

test_hidden_start_only_with_exact_argument() {
    app_start /s
    main_wait
    drv hidden "$MAIN" 2000 || fail "/s showed the window"
    drv state "$MAIN" | grep -q 'iconic=1' || fail "/s did not start minimized"
    app_quit
    local arg
    for arg in /S "-s" "/s x"; do
        # shellcheck disable=SC2086
        app_start $arg
        main_wait
        drv visible "$MAIN" 5000 || fail "argument [$arg] hid the window"
        app_quit
    done
}

test_second_instance_ends_at_once() {
    app_start
    main_wait
    local first=$APP_PID
    local start=$SECONDS
    second_start
    [ $((SECONDS - start)) -le 10 ] || fail "second instance did not end at once"
    kill -0 "$first" 2>/dev/null || fail "first instance ended"
    local count
    count=$(drv windows | awk -F'\t' '$2 == "TimedShutdown.Form1"' | wc -l)
    expect_eq "$count" 1 "main windows"
    expect_eq "$(copies)" 1 "copies"
}

# Started again by the user, the running copy shows its window in front, as a click on its icon does:
# from a hidden start, from minimized and from behind another window.
test_second_start_brings_the_window_forward() {
    app_start /s
    main_wait
    drv hidden "$MAIN" 2000 || fail "window shown at a hidden start"
    second_start
    drv visible "$MAIN" 5000 || fail "a second start did not show the hidden window"
    drv state "$MAIN" | grep -q 'iconic=0 zoomed=0 foreground=1' || fail "not normal and in front: $(drv state "$MAIN")"
    expect_eq "$(drv focused "$MAIN" | cut -f1)" 1004 "focus"
    expect_eq "$(copies)" 1 "copies after a start from hidden"

    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    second_start
    drv visible "$MAIN" 5000 || fail "a second start did not show the minimized window"
    expect_eq "$(copies)" 1 "copies after a start from minimized"

    (cd "$E2E_DIR" && exec wine notepad >/dev/null 2>&1) &
    drv wait class:Notepad 60000 >/dev/null || fail "no other window within 60 s of its start"
    drv foreground class:Notepad || fail "the other window not in front"
    drv state "$MAIN" | grep -q 'foreground=0' || fail "main window still in front"
    second_start
    local i
    for i in $(seq 1 50); do drv state "$MAIN" | grep -q 'foreground=1' && break; sleep 0.1; done
    drv state "$MAIN" | grep -q 'visible=1 enabled=1 iconic=0 zoomed=0 foreground=1' ||
        fail "not in front of the other window: $(drv state "$MAIN")"
    expect_eq "$(copies)" 1 "copies after a start from behind"
}

# Started again as at logon, with /s: nothing shows.
test_second_start_with_s_stays_hidden() {
    app_start /s
    main_wait
    drv hidden "$MAIN" 2000 || fail "window shown at a hidden start"
    second_start /s
    sleep 1
    drv hidden "$MAIN" 1000 || fail "a second start with /s showed the window"
    expect_eq "$(copies)" 1 "copies"
}

test_minimize_hides_and_close_asks() {
    app_start
    main_wait
    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide the window"
    drv restore "$MAIN"
    drv visible "$MAIN" 5000 || fail "not restored"
    drv close "$MAIN"
    local box
    box=$(drv msgbox "$MSG_QUIT")
    expect_contains "$box" $'text\t确定要退出本程序吗?' "question"
    expect_contains "$box" $'button\t1\t' "OK button"
    expect_contains "$box" $'button\t2\t' "Cancel button"
    answer "$MSG_QUIT" 2
    drv gone "class:#32770" 5000 || fail "question stayed"
    sleep 1
    app_running || fail "Cancel ended the program"
    drv visible "$MAIN" 2000 || fail "Cancel hid the window"
    app_quit
}

# A line wider than its list (all five kinds, a five-digit minutes-after-start value) can be scrolled into
# view to its end at every scale; once a save drops it, nothing is left to scroll.
test_long_list_line_can_be_read_to_its_end() {
    local minutes=20000 dpi extent width bar end
    # Wine counts the host's running time: the value must not come due while the test runs.
    [ "$(awk '{print int($1 / 60)}' /proc/uptime)" -lt 19000 ] || minutes=99999
    for dpi in 96 144 192; do
        session_dpi "$dpi" || fail "could not set $dpi DPI"
        schedule_file 定时关机日期=2099-05-01 定时关机时间=23:05 每天定时关机=23:10 每周定时关机周几=周五 \
            每周定时关机时间=18:30 每月定时关机日期=15 每月定时关机时间=06:00 "每次开机X分钟关机=$minutes" | ini_write
        app_start
        main_wait
        drv visible "$MAIN" 5000 || fail "window not visible at $dpi DPI"
        # The list wholly on the screen, so the screen can be read.
        drv move "$MAIN" 0 0 || fail "window not moved"
        sleep 1
        expect_contains "$(drv lines "$MAIN" 1005 | sed -n 5p)" "(每次开机${minutes}分钟关机)" "fifth line at $dpi DPI"
        read -r extent width bar < <(drv hextent "$MAIN" 1005)
        [ "$extent" -gt "$width" ] || fail "at $dpi DPI the list reaches $extent of $width pixels: the line cannot be scrolled to"
        expect_eq "$bar" 1 "horizontal scroll bar at $dpi DPI"
        read -r width end < <(drv lineend "$MAIN" 1005 4)
        screenshot "line-end-$dpi"
        # A blank column after the last one the text colours: the line ends in view, not under the edge.
        [ "$end" -gt 0 ] && [ "$end" -lt "$width" ] ||
            fail "at $dpi DPI, scrolled to its end, the line's text reaches column $end of $width"
        [ "$dpi" = 192 ] || app_quit
    done
    drv click "$MAIN" 1004
    drv wait "定时关机 - 设置" 20000 >/dev/null || fail "settings dialog did not open"
    drv check "定时关机 - 设置" 2105 0 || fail "could not untick the minutes after start"
    drv click "定时关机 - 设置" 2302
    drv gone "定时关机 - 设置" 10000 || fail "确定 did not close the dialog"
    expect_eq "$(drv lines "$MAIN" 1005 | wc -l)" 4 "lines after the save"
    read -r extent width bar < <(drv hextent "$MAIN" 1005)
    [ "$extent" -le "$width" ] || fail "after the save the list still reaches $extent of $width pixels"
    expect_eq "$bar" 0 "horizontal scroll bar after the save"
}
