# The notice before a scheduled request: the countdown window of the program's own, the balloon beside
# it, a click on either, and the request at the end of the countdown (Wine's relay log). What a cancel
# covers is the request the notice named: one action at one minute, whatever schedules make it; what the
# user said is kept in the registry across a restart of the program and a logoff. Each scenario waits
# for a minute to begin, so there are few of them.

# record_value 关机|重启: the action's record of cancels and put-offs, empty when there is none.
record_value() { drv regvalue 'HKCU\Software\松汐定时关机\取消与推迟' "$1"; }

# Started hidden, as at logon, with three schedules of one minute: the countdown shows with no click and
# without taking the keyboard; a click on the icon brings it in front with its 取消本次 focused, and Space
# cancels all of them: no second notice, and the program keeps running through its minute, also when it
# is quit and started again inside that minute.
test_notice_cancel_covers_the_whole_request() {
    notice_minute 35
    local names=(周日 周一 周二 周三 周四 周五 周六) notice
    schedule_file "定时关机日期=$(now_date "@$NOTICE_EPOCH")" "定时关机时间=$NOTICE_HM" "每天定时关机=$NOTICE_HM" \
        "每周定时关机周几=${names[$(date -d "@$NOTICE_EPOCH" +%w)]}" "每周定时关机时间=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    notice="将于 $NOTICE_HM 关机。点击此处可取消本次。"
    expect_balloon "$notice"
    [[ "$(drv state "$COUNTDOWN")" == *foreground=0* ]] || fail "the countdown took the foreground"
    screenshot countdown
    window_screenshot countdown-window "$COUNTDOWN"
    # The record carries the balloon: the Windows 2000 size, 952 bytes on 64-bit.
    grep -q 'Shell_NotifyIconW dwMessage = 1, nid->cbSize=952' "$E2E_DIR/relay.log" || fail "icon record too small"
    local shown i
    shown=$(balloon_handle "$notice")
    tray_click 1
    for i in $(seq 1 20); do
        [[ "$(drv state "$COUNTDOWN")" == *foreground=1* ]] && break
        sleep 0.3
    done
    [[ "$(drv state "$COUNTDOWN")" == *foreground=1* ]] || fail "a click on the icon did not bring the countdown in front"
    expect_eq "$(drv focused "$COUNTDOWN" | cut -f1)" "$COUNTDOWN_CANCEL" "focused button"
    drv input "$COUNTDOWN" SPACE || fail "no key reached the countdown"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
    for i in 1 2 3; do
        sleep 1
        local now
        now=$(balloon_handle "$notice")
        [ -z "$now" ] || [ "$now" = "$shown" ] || fail "the notice came again after the cancel"
    done
    no_countdown 1000
    [ -n "$(record_value 关机)" ] || fail "the cancel is not in the registry"
    # Quit inside the cancelled minute and start again in it: it is not announced again (a request in its
    # own minute that nothing covered would be, at the first tick), nor made.
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 8)) ]; do sleep 0.2; done
    app_quit
    app_start_relay /s
    main_wait
    no_countdown 5000
    app_running || fail "the cancelled request fired after the program was started again"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    drv hidden "$MAIN" 1000 || fail "the window showed"
    app_quit
}

# A shutdown and a restart in the same minute: the shutdown's countdown is cancelled, the restart's
# follows at once, is left alone, and its request is made a minute after its own notice.
test_notice_restart_of_the_same_minute_follows_a_cancelled_shutdown() {
    notice_minute 30
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$NOTICE_HM" | ini_write
    app_start_relay
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    countdown_press "$COUNTDOWN_CANCEL"
    local cancelled
    cancelled=$(date +%s)
    expect_countdown 重启 "$NOTICE_HM"
    wait_exit 100 || fail "no request after the restart's countdown"
    local ended
    ended=$(date +%s)
    [ "$ended" -ge "$NOTICE_EPOCH" ] || fail "request $((NOTICE_EPOCH - ended)) s before its minute"
    [ "$ended" -ge $((cancelled + 59)) ] || fail "request $((ended - cancelled)) s after the restart's notice"
    expect_fired 00000002
}

# Shutdown, restart and sleep at one minute, the program started inside it: the shutdown's countdown is
# cancelled after that minute has turned, and the restart of the same minute still follows, with a whole
# minute of its own, and is made (ending the session, so the sleep never comes).
test_notice_restart_of_the_minute_follows_a_shutdown_cancelled_after_it() {
    notice_minute 10
    {
        schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$NOTICE_HM"
        sleep_section "每天定时睡眠=$NOTICE_HM"
    } | ini_write
    # Started 20 s into the minute, the shutdown is made 80 s into it at the earliest: the cancel at 62 s
    # comes after the minute and before the request.
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 20)) ]; do sleep 0.5; done
    RELAY_FUNCTIONS='user32.ExitWindowsEx;user32.ShowWindow;shell32.Shell_NotifyIconW' RELAY_DEBUG=+timestamp \
        app_start_relay /s
    main_wait
    expect_countdown 关机 "$(epoch_hm $((NOTICE_EPOCH + 60)))|$(epoch_hm $((NOTICE_EPOCH + 120)))"
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 62)) ]; do sleep 0.5; done
    countdown_press "$COUNTDOWN_CANCEL"
    expect_countdown 重启 "$(epoch_hm $((NOTICE_EPOCH + 120)))|$(epoch_hm $((NOTICE_EPOCH + 180)))"
    note_countdown
    wait_exit 100 || fail "no request after the restart's countdown"
    expect_a_minute_seen 1
    expect_fired 00000002
}

# 推迟 10 分钟: nothing at the minute, and the icon's tip names the minute ten later, also after the
# program is quit and started again; timer.ini is as it was. Unticked in the settings dialog, the schedule
# takes its put-off with it: the tip no longer names it, the record lets it go, and nothing comes when the
# program's clock reaches that minute.
test_notice_put_off_is_kept_until_its_schedule_goes() {
    notice_minute 30
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    local before later
    before=$(ini_read)
    later=$(epoch_hm $((NOTICE_EPOCH + 600)))
    program_clock +0
    app_start_relay /s
    main_wait
    put_off_shown 关机 "$NOTICE_HM"
    expect_eq "$(tray_tip)" "松汐定时关机\\n下次关机：$(day_word $((NOTICE_EPOCH + 600))) $later" "tip after putting off"
    app_quit
    app_start_relay /s
    main_wait
    expect_eq "$(tray_tip)" "松汐定时关机\\n下次关机：$(day_word $((NOTICE_EPOCH + 600))) $later" "tip after a restart"
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 5)) ]; do sleep 0.5; done
    no_countdown 500
    app_running || fail "the request went out at its minute"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    expect_eq "$(ini_read)" "$before" "timer.ini"
    tray_click 1
    drv visible "$MAIN" 5000 || fail "the icon did not show the window"
    drv click "$MAIN" 1004
    drv wait "定时关机 - 设置" 20000 >/dev/null || fail "dialog did not open"
    drv check "定时关机 - 设置" 2102 0 || fail "could not untick the daily schedule"
    drv click "定时关机 - 设置" 2302
    drv gone "定时关机 - 设置" 10000 || fail "确定 did not close the dialog"
    expect_eq "$(tray_tip)" "松汐定时关机\\n没有定时" "tip after unticking"
    # Only the cancel of the minute put off stays, with its lifetime (time left @ the tick count).
    local record
    record=$(record_value 关机)
    [[ "$record" =~ ^3\;S[0-9]+\;C$(minute_index "$NOTICE_EPOCH")/[0-9]+@[0-9]+$ ]] || fail "record after unticking: [$record]"
    # The program's clock at the put-off minute: had the put-off stayed, its countdown would show now.
    clock_step_told +600
    no_countdown 5000
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    app_quit
}

# A minutes-after-start shutdown cancelled: it stays cancelled when the program is started again, also
# with its clock moved three minutes (a time sync). Wine's server ended and started anew is a new start
# of Windows (its boot time is the server's start; the tick count is the host's and runs on): there the
# value is announced again, overdue, at the first tick; cancelled again, it holds. Saved with another
# value afterwards, that value is a new request, announced and made a minute after its notice.
test_notice_cancelled_boot_schedule_holds_and_a_new_value_fires() {
    # Due 25 to 50 seconds from now, so it is announced at the first tick.
    local up minutes due left
    read -r up _ </proc/uptime
    up=${up%.*}
    left=$((60 - up % 60))
    if [ "$left" -gt 50 ]; then sleep $((left - 50)); elif [ "$left" -lt 25 ]; then sleep $((left + 10)); fi
    read -r up _ </proc/uptime
    up=${up%.*}
    minutes=$((up / 60 + 1))
    due=$(($(date +%s) + minutes * 60 - up))
    schedule_file "每次开机X分钟关机=$minutes" | ini_write
    local start
    start=$(date +%s)
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$(minutes_near $((start + 60)))"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
    app_quit
    # Started again, with the clock three minutes back, then three ahead: the start of the system names
    # the cancelled request, not the wall clock.
    program_clock -180
    app_start_relay /s
    main_wait
    while [ "$(date +%s)" -lt $((due + 3)) ] && app_running; do sleep 0.5; done
    no_countdown 500
    app_quit
    # A new start of Windows: the cancel of the last one covers nothing.
    wineserver -k
    wineserver -w
    clock_step +180
    start=$(date +%s)
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$(minutes_near $((start + 180 + 60)))"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次 in the new start"
    app_quit
    clock_step +0
    app_start_relay
    main_wait
    no_countdown 3000
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    # One minute more is a new request: announced, and made a minute after its notice at the soonest.
    local saved fired
    dialog_set_boot_minutes 关机 $((minutes + 1))
    saved=$(date +%s)
    expect_countdown 关机 "$(minutes_near $((saved + 60)))"
    wait_exit 100 || fail "the new value did not fire"
    fired=$(date +%s)
    [ "$fired" -ge $((due + 60)) ] || fail "the new value fired $((due + 60 - fired)) s early"
    [ "$fired" -ge $((saved + 59)) ] || fail "the new value fired $((fired - saved)) s after its notice"
    expect_fired 00000008
}

# Typing in another program while the countdown shows: the keys stay there; the countdown's buttons are
# never pressed by a key meant elsewhere.
test_notice_countdown_leaves_the_keyboard_to_the_program_in_front() {
    (cd "$E2E_DIR" && wine notepad >/dev/null 2>&1) &
    drv wait class:Notepad 60000 >/dev/null || fail "no text editor within 60 s of its start"
    drv foreground class:Notepad || fail "the editor is not in front"
    notice_minute 40
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    sleep 1
    [[ "$(drv state class:Notepad)" == *foreground=1* ]] || fail "the editor lost the foreground to the countdown"
    [[ "$(drv state "$COUNTDOWN")" == *foreground=0* ]] || fail "the countdown took the foreground"
    xdotool type --delay 60 'a b c'
    xdotool key Return space Return
    xdotool type --delay 60 'd'
    local deadline=$((SECONDS + 10))
    until [[ "$(drv controls class:Notepad)" == *'a b c'* ]]; do
        [ $SECONDS -lt $deadline ] || fail "the editor's text has no [a b c] 10 s after the keys: $(drv controls class:Notepad)"
        sleep 0.2
    done
    expect_countdown 关机 "$NOTICE_HM"
    [ -z "$(record_value 关机)" ] || fail "a key meant for the editor cancelled or put off the request"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    screenshot countdown-over-editor
    app_quit
}

# Without a taskbar (a desktop other than Wine's "shell" one), the countdown still shows in its corner, and
# its 取消本次 still cancels. Wine 8 cannot switch balloons off (no Focus Assist, no notification settings,
# and a desktop without a taskbar shows a stand-alone notification area instead); the countdown is shown
# by the tick whatever the balloon does (Form1::UpdateCountdown), and stays after the balloon has gone.
test_notice_countdown_shows_without_a_taskbar() {
    wineserver -k
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d plain /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v plain /d "$TS_DESKTOP_SIZE" /f >/dev/null 2>&1
    drv windows >/dev/null
    drv visible class:Shell_TrayWnd 2000 >/dev/null && fail "the desktop still has a taskbar"
    notice_minute 35
    schedule_file "每天定时重启=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
    expect_countdown 重启 "$NOTICE_HM"
    screenshot countdown-without-taskbar
    local balloon
    balloon=$(balloon_handle "将于 $NOTICE_HM 重启。点击此处可取消本次。")
    [ -z "$balloon" ] || drv close "$balloon" >/dev/null 2>&1
    sleep 1
    expect_countdown 重启 "$NOTICE_HM"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
    no_countdown 3000
    [ -n "$(record_value 重启)" ] || fail "the cancel is not in the registry"
    app_quit
}

# The clock going back over a cancelled minute after it passed (a time sync, the end of daylight saving;
# here the program's own clock, stepped past the minute and back): the minute comes round again and stays
# cancelled, where it would otherwise be announced at once.
test_notice_clock_back_over_a_cancelled_minute_brings_nothing_back() {
    program_clock +0
    notice_minute 35
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
    expect_countdown 关机 "$NOTICE_HM"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
    # The program's clock past the cancelled minute, ticking there a while, then back before it.
    clock_step_told +90
    sleep 3
    clock_step_told +0
    no_countdown 6000
    app_running || fail "the cancelled request fired when its minute came round again"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    app_quit
}
