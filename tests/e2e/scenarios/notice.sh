# The notice before a scheduled request: the balloon in Wine's notification area, a click on it, the
# question, and the request at the minute (Wine's relay log). What a cancel covers is the request the
# notice named: one action at one minute, whatever schedules make it. Each scenario waits for a minute
# to begin, so there are few of them.

# Started hidden, as at logon, with three schedules of one minute: 取消本次 after a click on the balloon
# cancels all of them; no second notice, no second question; the program keeps running through its
# minute, also when it is quit and started again inside that minute. (Wine's balloon does not report a
# click itself: the click comes as the shell sends it.)
test_notice_cancel_covers_the_whole_request() {
    notice_minute 35
    local names=(周日 周一 周二 周三 周四 周五 周六) notice
    schedule_file "定时关机日期=$(now_date "@$NOTICE_EPOCH")" "定时关机时间=$NOTICE_HM" "每天定时关机=$NOTICE_HM" \
        "每周定时关机周几=${names[$(date -d "@$NOTICE_EPOCH" +%w)]}" "每周定时关机时间=$NOTICE_HM" | ini_write
    app_start_relay /s
    main_wait
    notice="将于 $NOTICE_HM 关机。点击此处可取消本次。"
    expect_balloon "$notice"
    screenshot balloon
    # The record carries the balloon: the Windows 2000 size, 952 bytes on 64-bit.
    grep -q 'Shell_NotifyIconW dwMessage = 1, nid->cbSize=952' "$E2E_DIR/relay.log" || fail "icon record too small"
    local shown i
    shown=$(balloon_handle "$notice")
    balloon_click
    expect_question 关机
    screenshot question
    answer "$NOTICE_TITLE" "$ANSWER_CANCEL"
    for i in $(seq 1 15); do
        [ "$(balloon_handle "$notice")" = "$shown" ] || [ -z "$(balloon_handle "$notice")" ] ||
            fail "the notice came again after the cancel"
        sleep 0.2
    done
    balloon_click
    no_question 2000
    # Quit inside the cancelled minute and start again in it: its first tick must not fire.
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 8)) ]; do sleep 0.2; done
    app_quit
    app_start_relay /s
    main_wait
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 62)) ] && app_running; do sleep 0.5; done
    app_running || fail "the cancelled request fired after the program was started again"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    drv hidden "$MAIN" 1000 || fail "the window showed"
    app_quit
}

# A shutdown and a restart in the same minute: the shutdown is announced and cancelled, the restart's
# notice follows at once, its question is left open, and the restart is still asked for when the
# minute comes; the question ends with the program.
test_notice_unanswered_question_does_not_stop_the_request() {
    notice_minute 30
    schedule_file "每天定时关机=$NOTICE_HM" "每天定时重启=$NOTICE_HM" | ini_write
    app_start_relay
    main_wait
    expect_balloon "将于 $NOTICE_HM 关机。点击此处可取消本次。"
    balloon_click
    answer "$NOTICE_TITLE" "$ANSWER_CANCEL"
    expect_balloon "将于 $NOTICE_HM 重启。点击此处可取消本次。"
    balloon_click
    expect_question 重启
    wait_exit 90 || fail "no request while the question was open"
    local ended
    ended=$(date +%s)
    [ "$ended" -ge "$NOTICE_EPOCH" ] || fail "request $((NOTICE_EPOCH - ended)) s before its minute"
    [ "$ended" -le $((NOTICE_EPOCH + 10)) ] || fail "request $((ended - NOTICE_EPOCH)) s after its minute began"
    expect_fired 00000002
    drv msgbox "$NOTICE_TITLE" 500 >/dev/null && fail "question outlived the program"
    return 0
}

# 推迟 10 分钟: nothing at the minute, the icon's tip names the minute ten later, and the schedule in
# timer.ini is as it was.
test_notice_put_off_holds_the_request_ten_minutes() {
    notice_minute 30
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    local before
    before=$(ini_read)
    app_start_relay /s
    main_wait
    expect_balloon "将于 $NOTICE_HM 关机。点击此处可取消本次。"
    balloon_click
    expect_question 关机
    answer "$NOTICE_TITLE" "$ANSWER_PUT_OFF"
    local later
    later=$(epoch_hm $((NOTICE_EPOCH + 600)))
    expect_eq "$(tray_tip)" "松汐定时关机\\n下次关机：$(day_word $((NOTICE_EPOCH + 600))) $later" "tip after putting off"
    while [ "$(date +%s)" -lt $((NOTICE_EPOCH + 5)) ]; do sleep 0.5; done
    app_running || fail "the request went out at its minute"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    expect_eq "$(ini_read)" "$before" "timer.ini"
    app_quit
}

# A minutes-after-start shutdown cancelled: it stays cancelled when the program is started again, also
# with its clock moved three minutes (a time sync); saved with another value afterwards, that value is a
# new request, announced and made at its own minute.
test_notice_cancelled_boot_schedule_holds_and_a_new_value_fires() {
    # Due 25 to 50 seconds from now, so it is announced at the first tick.
    local up minutes due shown= deadline left
    read -r up _ </proc/uptime
    up=${up%.*}
    left=$((60 - up % 60))
    if [ "$left" -gt 50 ]; then sleep $((left - 50)); elif [ "$left" -lt 25 ]; then sleep $((left + 10)); fi
    read -r up _ </proc/uptime
    up=${up%.*}
    minutes=$((up / 60 + 1))
    due=$(($(date +%s) + minutes * 60 - up))
    schedule_file "每次开机X分钟关机=$minutes" | ini_write
    app_start_relay /s
    main_wait
    deadline=$((SECONDS + 20))
    until grep -qE '^将于 [0-9]{2}:[0-9]{2} 关机。点击此处可取消本次。$' <<<"$shown"; do
        [ $SECONDS -lt $deadline ] || fail "no balloon; visible tooltips: [$shown]"
        sleep 0.2
        shown=$(drv windows | awk -F'\t' '$2 == "tooltips_class32" && $3 ~ /visible=1/ {print $5}')
    done
    balloon_click
    answer "$NOTICE_TITLE" "$ANSWER_CANCEL"
    app_quit
    # Started again, with the clock three minutes back, then three ahead: the tick count since the system
    # started names the cancelled request, not the wall clock.
    program_clock -180
    app_start_relay /s
    main_wait
    while [ "$(date +%s)" -lt $((due + 3)) ] && app_running; do sleep 0.5; done
    app_quit
    clock_step +180
    app_start_relay
    main_wait
    sleep 3
    app_running || fail "the cancelled shutdown fired after the program was started again"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    # One minute more is a new request: announced a minute before, made at its minute.
    clock_step +0
    dialog_set_boot_minutes 关机 $((minutes + 1))
    local fired
    wait_exit 90 || fail "the new value did not fire"
    fired=$(date +%s)
    [ "$fired" -ge $((due + 60)) ] || fail "the new value fired $((due + 60 - fired)) s early"
    expect_fired 00000008
    [ "$(grep -c 'Shell_NotifyIconW dwMessage = 1' "$E2E_DIR/relay.log")" -ge 2 ] || fail "no notice"
}
