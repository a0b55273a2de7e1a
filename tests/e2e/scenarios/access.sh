# What a screen reader hears: every field, list and button of the main window, the settings dialogs and
# the minutes input has an accessible name that says what it is on its own, read through the system's
# accessibility API (oleacc), as Narrator and NVDA read it.

# expect_names WIN ID=NAME...: each control's accessible name.
expect_names() {
    local win=$1 got pair id
    shift
    got=$(drv accnames "$win") || fail "no accessible names for $win"
    for pair in "$@"; do
        id=${pair%%=*}
        expect_eq "$(awk -F'\t' -v id="$id" '$1 == id {print $3}' <<<"$got")" "${pair#*=}" "name of $id in $win"
    done
}

test_access_every_control_says_what_it_is() {
    schedule_file | ini_write
    app_start
    main_wait
    expect_names "$MAIN" "1004=定时关机 设置…" "1007=定时重启 设置…" "1005=定时关机列表" "1008=定时重启列表" "1009=开机自动运行"
    local verb button title
    for verb in 关机 重启; do
        button=1004
        [ "$verb" = 重启 ] && button=1007
        title="定时$verb - 设置"
        drv click "$MAIN" "$button"
        drv visible "$title" 20000 >/dev/null || fail "dialog $title did not open"
        expect_names "$title" "2012=设定${verb}时间 年" "2013=设定${verb}时间 月" "2014=设定${verb}时间 日" \
            "2010=设定${verb}时间 点" "2011=设定${verb}时间 分" "2002=每天定时$verb 点" "2003=每天定时$verb 分" \
            "2200=每周定时$verb 星期几" "2004=每周定时$verb 点" "2005=每周定时$verb 分" "2006=每月定时$verb 号" \
            "2007=每月定时$verb 点" "2008=每月定时$verb 分" "2009=每次开机运行多久自动$verb 分钟" \
            "2101=设定${verb}时间" "2302=确定" "2303=取消" "2304=多少分钟后…"
        # Posted, as a click that does not wait for the modal input to close.
        drv post "$title" 273 2304 0 || fail "dialog $title gone"
        drv visible "class:TimedShutdown.MinutesInput" 20000 >/dev/null || fail "no minutes input"
        expect_names "class:TimedShutdown.MinutesInput" "2601=多少分钟后$verb 分钟（1 到 1440）" "2621=30 分钟"
        drv click "class:TimedShutdown.MinutesInput" 2626
        drv gone "class:TimedShutdown.MinutesInput" 5000 || fail "the minutes input stayed"
        drv click "$title" 2303
        drv gone "$title" 5000 || fail "dialog $title stayed"
    done
}

# inside_work_area WIN WHAT: the window lies wholly inside the work area.
inside_work_area() {
    local l t r b wl wt wr wb
    read -r l t r b < <(drv rect "$1") || fail "no window $2"
    read -r wl wt wr wb < <(drv workarea) || fail "no work area"
    [ "$l" -ge "$wl" ] && [ "$t" -ge "$wt" ] && [ "$r" -le "$wr" ] && [ "$b" -le "$wb" ] ||
        fail "$2 at [$l $t $r $b] is not inside the work area [$wl $wt $wr $wb]"
}

# At 144 and 192 DPI on a 1024 x 768 screen the main window, the settings dialog and the minutes input
# open inside the work area, drawn smaller where their layout would not fit.
test_access_windows_fit_a_small_screen_at_high_dpi() {
    schedule_file | ini_write
    local dpi
    for dpi in 144 192; do
        session_dpi "$dpi" || fail "DPI $dpi"
        app_start
        main_wait
        inside_work_area "$MAIN" "the main window at $dpi DPI"
        window_screenshot "main-$dpi" "$MAIN"
        drv click "$MAIN" 1004
        drv visible "定时关机 - 设置" 20000 >/dev/null || fail "no settings dialog at $dpi DPI"
        inside_work_area "定时关机 - 设置" "the settings dialog at $dpi DPI"
        window_screenshot "settings-$dpi" "定时关机 - 设置"
        drv post "定时关机 - 设置" 273 2304 0 || fail "dialog gone"
        drv visible "class:TimedShutdown.MinutesInput" 20000 >/dev/null || fail "no minutes input at $dpi DPI"
        inside_work_area "class:TimedShutdown.MinutesInput" "the minutes input at $dpi DPI"
        window_screenshot "minutes-input-$dpi" "class:TimedShutdown.MinutesInput"
        drv click "class:TimedShutdown.MinutesInput" 2626
        drv click "定时关机 - 设置" 2303
        app_quit
    done
}

# The taskbar moves or grows: the countdown is placed again in its corner, beside the notification area,
# inside the work area. Wine keeps each process's work area to itself (one set by another program does not
# reach this one), so the scenario moves the countdown out of its corner and tells it of a new work area,
# as Windows does; where the new corner lies is the native table of the placement.
test_access_countdown_is_placed_again_on_a_work_area_change() {
    notice_minute 40
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_start /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    local wl wt wr wb l t r b
    read -r wl wt wr wb < <(drv workarea)
    read -r l t r b < <(drv rect "$COUNTDOWN")
    expect_eq "$((wr - r)) $((wb - b))" "12 12" "the countdown's distance from the work area's corner"
    drv move "$COUNTDOWN" 10 10 || fail "could not move the countdown"
    drv settingchange "" 47 || fail "no broadcast"  # SPI_SETWORKAREA
    local i
    for i in $(seq 1 15); do
        read -r l t r b < <(drv rect "$COUNTDOWN")
        [ "$((wr - r)) $((wb - b))" = "12 12" ] && return 0
        sleep 0.2
    done
    fail "the countdown stayed at [$l $t $r $b]"
}

# The user works in another program; the countdown comes without taking the keyboard; a click on the
# icon brings it in front; 取消本次 by keyboard: the keyboard goes back to that program.
test_access_keyboard_cancel_gives_the_keyboard_back() {
    drv spawn notepad.exe || fail "no notepad"
    drv visible "class:Notepad" 60000 >/dev/null || fail "notepad did not show within 60 s of its start"
    drv foreground "class:Notepad" || fail "notepad not in front"
    notice_minute 40
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_start /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    [[ "$(drv state "class:Notepad")" == *foreground=1* ]] || fail "the countdown took the keyboard"
    # An alert (role 8) that says what comes and when.
    local heard
    heard=$(drv accname "$COUNTDOWN")
    [[ "$heard" == $'8\t将于 '"$NOTICE_HM"' 关机，还有 '* ]] || fail "the countdown is heard as [$heard]"
    balloon_click
    local i
    for i in $(seq 1 25); do
        [[ "$(drv state "$COUNTDOWN")" == *foreground=1* ]] && break
        sleep 0.2
    done
    drv input "$COUNTDOWN" SPACE || fail "no keyboard on the countdown"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
    for i in $(seq 1 25); do
        [[ "$(drv state "class:Notepad")" == *foreground=1* ]] && return 0
        sleep 0.2
    done
    fail "the keyboard did not go back to notepad: $(drv state "class:Notepad")"
}
