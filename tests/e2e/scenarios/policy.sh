# Schedules an administrator sets by Group Policy, written here as `reg add` writes them: in the lists and
# the tip, fired at their minute, locked against a cancel where the policy says so, and taken up when the
# policy is refreshed while the program runs.
POLICY_MACHINE='HKLM\SOFTWARE\Policies\TimedShutdown'
POLICY_USER='HKCU\SOFTWARE\Policies\TimedShutdown'

# policy_set KEY SECTION NAME DATA [TYPE]
policy_set() { wine reg add "$1\\$2" /v "$3" /t "${5:-REG_SZ}" /d "$4" /f >/dev/null 2>&1 || fail "reg add $*"; }

# The machine's daily shutdown takes the place of the user's own; 允许取消 0: its countdown offers no
# choice, and a cancel the user wrote into the record by hand covers nothing: the request is announced
# and goes out a minute later.
test_policy_schedule_fires_and_may_not_be_cancelled() {
    notice_minute 30
    schedule_file "每天定时关机=06:00" "每天定时重启=07:00" | ini_write
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 "$NOTICE_HM"
    policy_set "$POLICY_MACHINE" 关机 允许取消 0 REG_DWORD
    # The user's key says otherwise: the machine's wins.
    policy_set "$POLICY_USER" 关机 每天定时关机 "05:00"
    wine reg add 'HKCU\Software\松汐定时关机\取消与推迟' /v 关机 /d "1;C$(minute_index "$NOTICE_EPOCH")" /f >/dev/null 2>&1 ||
        fail "reg add of the record"
    local start
    start=$(date +%s)
    app_start_relay /s
    main_wait
    expect_eq "$(drv lines "$MAIN" 1005)" "$NOTICE_HM                 (每天定时关机)" "shutdown list"
    expect_eq "$(drv lines "$MAIN" 1008)" "07:00                 (每天定时重启)" "restart list"
    expect_countdown 关机 "$NOTICE_HM" locked
    expect_balloon "将于 $NOTICE_HM 关机。此定时由管理员设置，不能取消。"
    screenshot countdown-locked
    window_screenshot countdown-locked-window "$COUNTDOWN"
    balloon_click
    sleep 1
    expect_countdown 关机 "$NOTICE_HM" locked
    wait_exit 100 || fail "no request at the policy's minute"
    local ended
    ended=$(date +%s)
    [ "$ended" -ge "$NOTICE_EPOCH" ] && [ "$ended" -ge $((start + 60)) ] ||
        fail "request at $ended, the minute began at $NOTICE_EPOCH, the program at $start"
    expect_fired 00000008
}

# Disabled, as the Group Policy editor leaves it in either order it may apply it: the state 0, the value
# emptied or deleted. The user's own schedule of that kind does not fire, and its row is locked; with the
# policy gone and refreshed, the user's schedule is back.
test_policy_disabled_forces_the_users_schedule_off_in_any_order() {
    notice_minute 45
    schedule_file "每天定时关机=$NOTICE_HM" | ini_write
    policy_set "$POLICY_MACHINE" 关机 每天定时关机-策略 0 REG_DWORD
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 ""
    app_start_relay
    main_wait
    expect_eq "$(drv lines "$MAIN" 1005)" "" "shutdown list with the value emptied"
    no_countdown 3000
    # The other order: the value deleted after it was emptied.
    wine reg delete "$POLICY_MACHINE\\关机" /v 每天定时关机 /f >/dev/null 2>&1 || fail "reg delete"
    drv settingchange Policy || fail "no refresh message"
    no_countdown 3000
    expect_eq "$(drv lines "$MAIN" 1005)" "" "shutdown list with the value deleted"
    local title="定时关机 - 设置"
    drv click "$MAIN" 1004
    drv wait "$title" 20000 >/dev/null || fail "dialog did not open"
    expect_eq "$(drv checked "$title" 2102)" 0 "daily box"
    expect_eq "$(control_line "$title" 2102)" $'visible=1 enabled=0\t每天定时关机' "daily box locked"
    expect_eq "$(control_line "$title" 2502)" $'visible=1 enabled=1\t由管理员设置' "daily mark"
    drv click "$title" 2303 >/dev/null 2>&1 || drv close "$title"
    drv gone "$title" 10000 || fail "the dialog stayed"
    wine reg delete "$POLICY_MACHINE\\关机" /f >/dev/null 2>&1 || fail "reg delete"
    drv settingchange Policy || fail "no refresh message"
    expect_countdown 关机 "$NOTICE_HM"
    expect_eq "$(drv lines "$MAIN" 1005)" "$NOTICE_HM                 (每天定时关机)" "shutdown list without the policy"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    app_quit
}

# list_line ID: the lines of the main window's list ID, each ended by "|".
list_line() { drv lines "$MAIN" "$1" | tr '\n' '|'; }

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
    eventually 10 "restart list after the refresh" "07:00                 (每天定时重启)|周五 18:30            (每周定时重启)|" \
        list_line 1008
    # An invalid value switches that schedule off, listed as such; it is not fired at some other time.
    policy_set "$POLICY_USER" 重启 每周定时重启时间 "25:00"
    drv settingchange Policy || fail "no refresh message"
    eventually 10 "restart list with an invalid policy" "07:00                 (每天定时重启)|由管理员设置：无效  (每周定时重启)|" \
        list_line 1008
    wine reg delete "$POLICY_USER\\重启" /f >/dev/null 2>&1 || fail "reg delete"
    drv settingchange Policy || fail "no refresh message"
    eventually 10 "restart list without the policy" "07:00                 (每天定时重启)|" list_line 1008
    expect_eq "$(ini_read | grep 每周定时重启)" $'每周定时重启周几=\r\n每周定时重启时间=\r' "timer.ini untouched"
}

# control_line WIN ID: the driver's line of one control: id, class, visible and enabled, text.
control_line() { drv controls "$1" | awk -F'\t' -v id="$2" '$1 == id {print $3 "\t" $4}'; }

# In the settings dialog a row a policy sets is ticked, filled, greyed and marked (an invalid one off and
# marked so); 确定 writes the user's own values of those kinds back, never the policy's.
test_policy_rows_are_locked_and_ok_keeps_the_users_own() {
    ini_write <<'INI'
[关机]
每天定时关机=06:00
每周定时关机周几=周五
每周定时关机时间=18:30
每月定时关机日期=
每月定时关机时间=
INI
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 "22:15"
    policy_set "$POLICY_USER" 关机 每月定时关机日期 5
    policy_set "$POLICY_USER" 关机 每月定时关机时间 "25:00"
    app_start
    main_wait
    local title="定时关机 - 设置"
    drv click "$MAIN" 1004
    drv wait "$title" 20000 >/dev/null || fail "dialog did not open"
    screenshot policy-dialog
    expect_eq "$(drv checked "$title" 2102)" 1 "daily ticked"
    expect_eq "$(control_line "$title" 2102)" $'visible=1 enabled=0\t每天定时关机' "daily box"
    expect_eq "$(drv text "$title" 2002):$(drv text "$title" 2003)" "22:15" "daily fields"
    expect_eq "$(control_line "$title" 2002)" $'visible=1 enabled=0\t22' "daily hour field"
    expect_eq "$(control_line "$title" 2502)" $'visible=1 enabled=1\t由管理员设置' "daily mark"
    expect_eq "$(drv checked "$title" 2104)" 0 "monthly with an invalid policy"
    expect_eq "$(control_line "$title" 2104)" $'visible=1 enabled=0\t每月定时关机' "monthly box"
    expect_eq "$(control_line "$title" 2504)" $'visible=1 enabled=1\t由管理员设置：无效' "monthly mark"
    expect_eq "$(control_line "$title" 2103)" $'visible=1 enabled=1\t每周定时关机' "the user's weekly box"
    expect_eq "$(control_line "$title" 2503 | cut -f1)" "visible=0 enabled=1" "no mark on the user's row"
    # The user's own weekly, edited, is saved; the locked rows write the file's own values back.
    drv settext "$title" 2200 周六
    drv click "$title" 2302
    drv gone "$title" 10000 || fail "确定 did not close the dialog"
    local saved
    saved=$(ini_read | tr -d '\r' | sed -n '/^\[关机\]/,$p')
    expect_contains "$saved" "每天定时关机=06:00" "the user's daily"
    expect_contains "$saved" "每周定时关机周几=周六" "the edited weekly"
    expect_contains "$saved" $'每月定时关机日期=\n每月定时关机时间=' "monthly, not the policy's"
    expect_eq "$(drv lines "$MAIN" 1005 | tr '\n' '|')" \
        "22:15                 (每天定时关机)|周六 18:30            (每周定时关机)|由管理员设置：无效   (每月定时关机)|" \
        "shutdown list after the save"
}

# A put-off made while cancelling was allowed; then the administrator forbids cancelling: the held request
# comes back at its own minute with no choice, and is made.
test_policy_a_put_off_does_not_outlive_a_ban_on_cancelling() {
    notice_minute 40
    schedule_file | ini_write
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 "$NOTICE_HM"
    app_start_relay /s
    main_wait
    put_off_shown 关机 "$NOTICE_HM"
    policy_set "$POLICY_MACHINE" 关机 允许取消 0 REG_DWORD
    drv settingchange Policy || fail "no refresh message"
    expect_countdown 关机 "$NOTICE_HM" locked
    window_screenshot put-off-locked "$COUNTDOWN"
    wait_exit 100 || fail "no request at the policy's minute"
    [ "$(date +%s)" -ge "$NOTICE_EPOCH" ] || fail "the request came before its minute"
    expect_fired 00000008
}

# While a policy schedule that may not be cancelled is in force, closing the main window does not end the
# program: a message says why, the window goes behind its icon, and the request is made.
test_policy_a_locked_schedule_keeps_the_program_running() {
    notice_minute 40
    schedule_file | ini_write
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 "$NOTICE_HM"
    policy_set "$POLICY_MACHINE" 关机 允许取消 0 REG_DWORD
    app_start_relay
    main_wait
    drv close "$MAIN" || fail "main window gone before closing it"
    local box
    box=$(drv msgbox "松汐定时关机" 20000) || fail "no message titled 松汐定时关机 on closing: $(drv windows | grep '#32770')"
    expect_contains "$box" "管理员设置了不能取消的定时" "the message on closing"
    window_screenshot close-held class:#32770
    answer "松汐定时关机" 1
    drv hidden "$MAIN" 5000 || fail "the main window did not go behind its icon"
    app_running || fail "the program ended"
    expect_countdown 关机 "$NOTICE_HM" locked
    # Nothing to choose: a click on the notice puts the keyboard on the text that says why.
    balloon_click
    local i
    for i in $(seq 1 25); do
        [ "$(drv focused "$COUNTDOWN" | cut -f1)" = 203 ] && break
        sleep 0.2
    done
    expect_eq "$(drv focused "$COUNTDOWN" | cut -f1)" 203 "the focus in a locked countdown"
    expect_eq "$(drv accnames "$COUNTDOWN" | awk -F'\t' '$1 == 203 {print $3}')" "说明" "the name of the countdown's hint"
    wait_exit 100 || fail "no request at the policy's minute"
    expect_fired 00000008
}

# The program's clock stepped ten minutes ahead over the user's own restart and a locked policy one-off
# shutdown a minute later: the shutdown is announced at once and made a minute later; the restart stays
# missed. Though the one-off's minute has gone, its countdown holds the program: closing hides it.
test_policy_a_clock_stepped_over_a_locked_minute_still_makes_it() {
    local now shutdown restart
    now=$(date +%s)
    # Both a few minutes ahead, past any notice minute: only the step reaches them. The user's restart comes
    # first, so were it made, its request would be the first in the relay log.
    restart=$(((now / 60 + 4) * 60))
    shutdown=$(((now / 60 + 5) * 60))
    schedule_file "每天定时重启=$(epoch_hm "$restart")" | ini_write
    policy_set "$POLICY_MACHINE" 关机 定时关机日期 "$(now_date "@$shutdown")"
    policy_set "$POLICY_MACHINE" 关机 定时关机时间 "$(epoch_hm "$shutdown")"
    policy_set "$POLICY_MACHINE" 关机 允许取消 0 REG_DWORD
    program_clock +0
    app_start_relay /s
    main_wait
    no_countdown 2000
    clock_step_told +600
    expect_countdown 关机 "$(epoch_hm $(($(date +%s) + 600 + 60)))|$(epoch_hm $(($(date +%s) + 600 + 120)))" locked
    local announced=$SECONDS
    drv close "$MAIN" || fail "main window gone before closing it"
    expect_contains "$(drv msgbox 松汐定时关机 20000)" "管理员设置了不能取消的定时" "the message on closing"
    answer 松汐定时关机 1
    drv hidden "$MAIN" 5000 || fail "the main window did not go behind its icon"
    app_running || fail "the program ended during a locked countdown"
    wait_exit 100 || fail "no request after the step"
    [ $((SECONDS - announced)) -ge 50 ] || fail "made $((SECONDS - announced)) s after its countdown showed"
    expect_fired 00000008
}

# Policy values an administrator typed: 25:00 is listed as invalid, 21：30 with the full-width colon reads as
# 21:30.
test_policy_invalid_values_are_listed_and_full_width_colons_read() {
    schedule_file "每天定时关机=06:00" | ini_write
    policy_set "$POLICY_MACHINE" 关机 每天定时关机 "25:00"
    policy_set "$POLICY_MACHINE" 重启 每天定时重启 "21：30"
    app_start
    main_wait
    expect_eq "$(drv lines "$MAIN" 1005)" "由管理员设置：无效    (每天定时关机)" "shutdown list"
    expect_eq "$(drv lines "$MAIN" 1008)" "21:30                 (每天定时重启)" "restart list"
    screenshot invalid-policy
}
