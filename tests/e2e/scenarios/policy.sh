# Schedules an administrator sets by Group Policy, written here as `reg add` writes them: in the lists and
# the tip, fired at their minute, locked against a cancel where the policy says so, and taken up when the
# policy is refreshed while the program runs.
POLICY_MACHINE='HKLM\SOFTWARE\Policies\TimedShutdown'
POLICY_USER='HKCU\SOFTWARE\Policies\TimedShutdown'

# policy_set KEY SECTION NAME DATA [TYPE]
policy_set() { wine reg add "$1\\$2" /v "$3" /t "${5:-REG_SZ}" /d "$4" /f >/dev/null 2>&1 || fail "reg add $*"; }

# The machine's daily shutdown takes the place of the user's own; 允许取消 0: its notice offers no
# cancel, a click asks nothing, and the request goes out at the minute.
test_policy_schedule_fires_and_may_not_be_cancelled() {
    notice_minute 30
    schedule_file "每天定时关机=06:00" "每天定时重启=07:00" | ini_write
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 "$NOTICE_HM"
    policy_set "$POLICY_MACHINE" 关机 允许取消 0 REG_DWORD
    # The user's key says otherwise: the machine's wins.
    policy_set "$POLICY_USER" 关机 每天定时关机 "05:00"
    app_start_relay /s
    main_wait
    expect_eq "$(drv lines "$MAIN" 1005)" "$NOTICE_HM                 (每天定时关机)" "shutdown list"
    expect_eq "$(drv lines "$MAIN" 1008)" "07:00                 (每天定时重启)" "restart list"
    expect_balloon "将于 $NOTICE_HM 关机。此定时由管理员设置，不能取消。"
    balloon_click
    no_question 3000
    wait_exit 90 || fail "no request at the policy's minute"
    local ended
    ended=$(date +%s)
    [ "$ended" -ge "$NOTICE_EPOCH" ] && [ "$ended" -le $((NOTICE_EPOCH + 5)) ] ||
        fail "request at $ended, the minute began at $NOTICE_EPOCH"
    expect_fired 00000008
}

# A policy written while the program runs takes effect at the refresh message, not before; removed, the
# user's own schedule is back.
test_policy_refresh_takes_effect_without_a_restart() {
    schedule_file "每天定时重启=07:00" | ini_write
    app_start
    main_wait
    expect_eq "$(drv lines "$MAIN" 1008)" "07:00                 (每天定时重启)" "restart list at the start"
    policy_set "$POLICY_USER" 重启 每周定时重启周几 周五
    policy_set "$POLICY_USER" 重启 每周定时重启时间 "18:30"
    sleep 2
    expect_eq "$(drv lines "$MAIN" 1008)" "07:00                 (每天定时重启)" "restart list before the refresh"
    drv settingchange Policy || fail "no refresh message"
    sleep 1
    expect_eq "$(drv lines "$MAIN" 1008 | tr '\n' '|')" "07:00                 (每天定时重启)|周五 18:30            (每周定时重启)|" \
        "restart list after the refresh"
    # An invalid value switches that schedule off; it is not fired at some other time.
    policy_set "$POLICY_USER" 重启 每周定时重启时间 "25:00"
    drv settingchange Policy || fail "no refresh message"
    sleep 1
    expect_eq "$(drv lines "$MAIN" 1008)" "07:00                 (每天定时重启)" "restart list with an invalid policy"
    wine reg delete "$POLICY_USER\\重启" /f >/dev/null 2>&1 || fail "reg delete"
    drv settingchange Policy || fail "no refresh message"
    sleep 1
    expect_eq "$(drv lines "$MAIN" 1008)" "07:00                 (每天定时重启)" "restart list without the policy"
    expect_eq "$(ini_read | grep 每周定时重启)" $'每周定时重启周几=\r\n每周定时重启时间=\r' "timer.ini untouched"
}
