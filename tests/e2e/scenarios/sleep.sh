# The third action, sleep or hibernate: its group in the main window below the two that were there, its
# settings dialog with the 睡眠 / 休眠 choice, its one-off from the command line, an administrator's policy,
# and the request itself: announced as the others are, then powrprof's SetSuspendState (Wine's relay log)
# on a thread of its own, after which the program goes on and that minute counts as made.
#
# Wine 8 reports hibernation available (GetPwrCapabilities: S4 and a hibernation file) and SetSuspendState
# is a stub that returns TRUE at once, as after a wake. Where hibernation is off cannot be had here.
SLEEP_DIALOG="定时睡眠 - 设置"
SLEEP_RADIO=2701
HIBERNATE_RADIO=2702
HIBERNATION_NOTE=2414
MODE_MARK=2506
SLEEP_RELAY='powrprof.SetSuspendState;user32.ExitWindowsEx;shell32.Shell_NotifyIconW'

# far_hm HOURS MINUTES: a time of the day HOURS from the hour the scenario began in, at MINUTES past:
# never due while it runs, and the same text when the hour turns meanwhile.
FAR_HOUR=$(date +%H)
far_hm() { printf '%02d:%s' $(((10#$FAR_HOUR + $1) % 24)) "$2"; }
# section_of NAME: that section of the settings file, from its header to the next one, as UTF-8, CRs kept.
section_of() { ini_read | awk -v h="[$1]" '$0 == h "\r" {on = 1; print; next} /^\[/ {on = 0} on'; }
# bytes_of NAME: the same section as the file's own bytes (code page 936), in hex.
bytes_of() { section_of "$1" | iconv -f UTF-8 -t CP936 | od -An -tx1; }
# suspend_calls: the relay log's calls of SetSuspendState, one a line.
suspend_calls() { relay_calls powrprof.SetSuspendState; }
# expect_suspend_in_minute CALL: no SetSuspendState while NOTICE_EPOCH has not come (looked at every half
# second), then this one call by 20 s after a minute of its countdown (expect_countdown's COUNTDOWN_SEEN_AT).
expect_suspend_in_minute() {
    while [ "$(date +%s)" -lt "$NOTICE_EPOCH" ]; do
        [ -z "$(suspend_calls)" ] || fail "SetSuspendState $((NOTICE_EPOCH - $(date +%s))) s before its minute"
        sleep 0.5
    done
    # Asked for a minute after its countdown showed: on a busy machine that is later into the minute.
    local deadline=$((COUNTDOWN_SEEN_AT + 60 > NOTICE_EPOCH ? COUNTDOWN_SEEN_AT + 60 : NOTICE_EPOCH))
    deadline=$((deadline + 20))
    until [ -n "$(suspend_calls)" ]; do
        [ "$(date +%s)" -lt "$deadline" ] ||
            fail "no SetSuspendState by $(date -d "@$deadline" +%T), 20 s after a minute of its countdown (seen at $(date -d "@$COUNTDOWN_SEEN_AT" +%T))"
        sleep 0.5
    done
    expect_eq "$(suspend_calls)" "$1" "SetSuspendState calls"
}
open_sleep_dialog() {
    drv click "$MAIN" 1012
    drv visible "$SLEEP_DIALOG" 20000 >/dev/null || fail "the sleep dialog did not open"
}
# sleep_run ARGS...: the program started with ARGS while a copy runs; it ends by itself, its exit code printed.
sleep_run() {
    (cd "$E2E_DIR" && timeout 30 wine "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/program.log" 2>&1)
    echo $?
}
# A file of every kind in all three sections, none of them due while a scenario runs; the sleep's mode
# not written, as in a file from before the third action.
every_kind_file() {
    local next_year boot=480
    next_year=$(($(date +%Y) + 1))
    [ "$(awk '{print int($1 / 60)}' /proc/uptime)" -ge 400 ] && boot=20000
    {
        schedule_file "定时关机日期=$next_year-05-01" 定时关机时间=$(far_hm 3 00) 每天定时关机=$(far_hm 4 30) \
            每周定时关机周几=周五 每周定时关机时间=$(far_hm 5 30) 每月定时关机日期=15 每月定时关机时间=$(far_hm 6 00) \
            "每次开机X分钟关机=$boot" "定时重启日期=$next_year-01-02" 定时重启时间=$(far_hm 7 00) \
            每天定时重启=$(far_hm 8 15) 每周定时重启周几=周三 每周定时重启时间=$(far_hm 9 45) 每月定时重启日期=1 \
            每月定时重启时间=$(far_hm 10 05) "每次开机X分钟重启=$boot"
        sleep_section "定时睡眠日期=$next_year-03-04" 定时睡眠时间=$(far_hm 11 20) 每天定时睡眠=$(far_hm 12 40) \
            每周定时睡眠周几=周二 每周定时睡眠时间=$(far_hm 13 10) 每月定时睡眠日期=28 每月定时睡眠时间=$(far_hm 14 50) \
            "每次开机X分钟睡眠=$boot"
    } | ini_write
    EVERY_KIND_BOOT=$boot
}

# The main window grew by the sleep group and nothing above it moved: the two groups that were there keep
# the places of their layout, the sleep group lies below them with its list of every kind, and the logon
# box below that. A screen reader tells the three 设置… buttons and lists apart.
test_sleep_group_lies_below_the_two_that_stay() {
    every_kind_file
    app_start
    main_wait
    drv visible "$MAIN" 5000 || fail "window not visible"
    expect_eq "$(drv client "$MAIN")" "$(twips_px 96 6480) $(twips_px 96 7815)" "client area (6480 x 7815 twips)"
    # id left top width height, in twips, as the layout has always had them.
    local place id l t w h
    for place in "1003 360 960 5775 1935" "1004 5160 1130 855 375" "1005 480 1560 5535 1230" \
        "1006 360 3120 5775 1935" "1007 5160 3290 855 375" "1008 480 3720 5535 1230"; do
        read -r id l t w h <<<"$place"
        expect_eq "$(client_rect "$MAIN" "$id")" "$(twips_rect 96 "$l" "$t" "$w" "$h")" "place of $id"
    done
    # The sleep group as wide as the others and below them, its button and list inside it, the logon box
    # below it, all inside the client area.
    local r b f2 f3 check
    read -r w h < <(drv client "$MAIN")
    read -r -a f2 < <(client_rect "$MAIN" 1006)
    read -r -a f3 < <(client_rect "$MAIN" 1011)
    [ "${f3[0]} ${f3[2]}" = "${f2[0]} ${f2[2]}" ] && [ "${f3[1]}" -ge "${f2[3]}" ] && [ "${f3[3]}" -le "$h" ] ||
        fail "the sleep group at [${f3[*]}] beside the restart group at [${f2[*]}]"
    for id in 1012 1013; do
        read -r l t r b < <(client_rect "$MAIN" "$id")
        [ "$l" -gt "${f3[0]}" ] && [ "$t" -gt "${f3[1]}" ] && [ "$r" -lt "${f3[2]}" ] && [ "$b" -lt "${f3[3]}" ] ||
            fail "$id at [$l $t $r $b] not inside the sleep group [${f3[*]}]"
    done
    read -r -a check < <(client_rect "$MAIN" 1009)
    [ "${check[1]}" -ge "${f3[3]}" ] && [ "${check[3]}" -le "$h" ] || fail "the logon box at [${check[*]}]"
    local y=$EVERY_KIND_BOOT pad
    pad=$(printf '%*s' $((20 - ${#y})) '')
    expect_eq "$(drv lines "$MAIN" 1013)" "$(printf '%s\n' \
        "$(($(date +%Y) + 1))-03-04 $(far_hm 11 20)      (定时睡眠)" \
        "$(far_hm 12 40)                 (每天定时睡眠)" \
        "周二 $(far_hm 13 10)            (每周定时睡眠)" \
        "28号 $(far_hm 14 50)            (每月定时睡眠)" \
        "$y$pad  (每次开机${y}分钟睡眠)")" "sleep list"
    expect_eq "$(drv lines "$MAIN" 1005 | sed -n 2p)" "$(far_hm 4 30)                 (每天定时关机)" "shutdown list"
    expect_eq "$(drv lines "$MAIN" 1008 | sed -n 2p)" "$(far_hm 8 15)                 (每天定时重启)" "restart list"
    expect_eq "$(drv text "$MAIN" 1011)" 定时睡眠 "the sleep group's caption"
    local names
    names=$(drv accnames "$MAIN") || fail "no accessible names"
    for place in "1004=定时关机 设置…" "1007=定时重启 设置…" "1012=定时睡眠 设置…" "1005=定时关机列表" \
        "1008=定时重启列表" "1013=定时睡眠列表" "1009=开机自动运行"; do
        expect_eq "$(awk -F'\t' -v id="${place%%=*}" '$1 == id {print $3}' <<<"$names")" "${place#*=}" "name of ${place%%=*}"
    done
    sleep 1.5 # the clocks show the time from the first tick on
    window_screenshot main "$MAIN"
}

# A daily sleep is announced with the countdown and balloon a minute ahead; SetSuspendState(FALSE, FALSE,
# FALSE) comes at its minute and never before, no ExitWindowsEx. Back from it the program goes on with its
# schedules at once: the shutdown of the next minute is announced as usual (and cancelled here). The
# sleep's minute is kept as made in the record, and nothing is announced or asked for again in it: not by
# the same copy, nor by a copy started again inside that minute.
test_sleep_daily_is_announced_then_asked_for_once() {
    notice_minute 50
    local next_year next_hm
    next_year=$(($(date +%Y) + 1))
    next_hm=$(epoch_hm $((NOTICE_EPOCH + 60)))
    {
        schedule_file 每天定时关机="$next_hm" "定时重启日期=$next_year-06-01" 定时重启时间=09:00
        sleep_section "每天定时睡眠=$NOTICE_HM"
    } | ini_write
    RELAY_FUNCTIONS=$SLEEP_RELAY app_start_relay
    main_wait
    expect_eq "$(drv lines "$MAIN" 1013)" "$NOTICE_HM                 (每天定时睡眠)" "sleep list"
    expect_eq "$(drv lines "$MAIN" 1005)" "$next_hm                 (每天定时关机)" "shutdown list"
    expect_eq "$(drv lines "$MAIN" 1008)" "$next_year-06-01 09:00      (定时重启)" "restart list"
    expect_countdown 睡眠 "$NOTICE_HM"
    expect_balloon "将于 $NOTICE_HM 睡眠。点击此处可取消本次。"
    [[ "$(drv accname "$COUNTDOWN")" == $'8\t将于 '"$NOTICE_HM"' 睡眠，还有 '* ]] ||
        fail "the countdown is heard as [$(drv accname "$COUNTDOWN")]"
    expect_suspend_in_minute "Call powrprof.SetSuspendState(00000000,00000000,00000000)"
    expect_contains "$(drv regvalue 'HKCU\Software\松汐定时关机\取消与推迟' 睡眠)" "M$(minute_index "$NOTICE_EPOCH")/" \
        "the record of the sleep made"
    # Back from the sleep (at once, under Wine): a request still in hand would hold the next notice back
    # for a minute.
    expect_countdown 关机 "$next_hm"
    countdown_press "$COUNTDOWN_CANCEL"
    drv gone "$COUNTDOWN" 5000 || fail "the countdown stayed after 取消本次"
    no_countdown 8000
    app_running || fail "the program ended after the sleep"
    expect_eq "$(suspend_calls | wc -l)" 1 "SetSuspendState calls after waiting"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
    drv visible "$MAIN" 1000 >/dev/null || fail "the window went"
    drv controls "$MAIN" | grep -qP '^1010\t.*visible=0' || fail "a request said unfinished: $(drv text "$MAIN" 1010)"
    relay_calls shell32.Shell_NotifyIconW | grep -q '^Call shell32.Shell_NotifyIconW(00000002,' &&
        fail "the notification icon was removed"
    expect_eq "$(tray_tip)" "松汐定时关机\n下次睡眠：$(day_word $((NOTICE_EPOCH + 86400))) $NOTICE_HM" "tip after the sleep"
    # Quit and started again with the program's clock back inside that minute: its first tick finds the
    # sleep made (and the shutdown cancelled), so no countdown and no second request.
    app_quit
    program_clock "$(printf '%+d' $((NOTICE_EPOCH + 5 - $(date +%s))))"
    RELAY_FUNCTIONS=$SLEEP_RELAY app_start_relay
    main_wait
    no_countdown 5000
    expect_eq "$(suspend_calls | wc -l)" 1 "SetSuspendState calls after a start inside the minute"
    app_quit
}

# "/睡眠 5" and its kin write the sleep one-off N minutes from now and the mode the command names, in code
# page 936, the other sections byte for byte as they were, and the running copy lists it at once. The
# words in either language; hibernation is on under Wine, so "/休眠" is taken.
test_sleep_command_writes_the_one_off_and_its_mode() {
    local next_year
    next_year=$(($(date +%Y) + 1))
    {
        schedule_file "定时关机日期=$next_year-05-01" 定时关机时间=23:05 每周定时关机周几=周五 "定时重启日期=$next_year-06-01" \
            定时重启时间=08:00
        sleep_section 每天定时睡眠=$(far_hm 5 10) 睡眠方式=休眠
    } | ini_write
    # A comment and a key of a newer copy in the sleep section stay where they are.
    printf '; 手写的注释\r\n未来的键=值\r\n' | iconv -f UTF-8 -t CP936 >>"$APP_DIR/timer.ini"
    local shutdown restart
    shutdown=$(bytes_of 关机)
    restart=$(bytes_of 重启)
    app_start /s
    main_wait
    local row args minutes mode before after saved section
    for row in "/睡眠 5:5:睡眠" "/hibernate 30:30:休眠" "/SLEEP 7:7:睡眠" "/休眠 1440:1440:休眠"; do
        IFS=: read -r args minutes mode <<<"$row"
        before=$(in_minutes_from_now "$minutes")
        # shellcheck disable=SC2086
        expect_eq "$(sleep_run $args)" 0 "exit code of [$args]"
        after=$(in_minutes_from_now "$minutes")
        section=$(section_of 睡眠 | tr -d '\r')
        saved="$(sed -n 's/^定时睡眠日期=//p' <<<"$section") $(sed -n 's/^定时睡眠时间=//p' <<<"$section")"
        [ "$saved" = "$before" ] || [ "$saved" = "$after" ] || fail "one-off of [$args]: [$saved], not [$before]"
        expect_eq "$section" "$(printf '%s\n' '[睡眠]' "定时睡眠日期=${saved% *}" "定时睡眠时间=${saved#* }" \
            每天定时睡眠=$(far_hm 5 10) 每周定时睡眠周几= 每周定时睡眠时间= 每月定时睡眠日期= 每月定时睡眠时间= \
            每次开机X分钟睡眠= "睡眠方式=$mode" '; 手写的注释' 未来的键=值)" "sleep section after [$args]"
        expect_eq "$(bytes_of 关机)" "$shutdown" "shutdown section after [$args]"
        expect_eq "$(bytes_of 重启)" "$restart" "restart section after [$args]"
        expect_eq "$(drv lines "$MAIN" 1013 | head -1)" "$saved      (定时$mode)" "sleep list after [$args]"
    done
    drv hidden "$MAIN" 1000 || fail "the running copy showed its window"
    expect_eq "$(copies)" 1 "copies"
}
# in_minutes_from_now N: "yyyy-mm-dd hh:mm" of the first whole minute at least N minutes from now.
in_minutes_from_now() { date -d "@$((($(date +%s) / 60 + 1 + $1) * 60))" '+%Y-%m-%d %H:%M'; }

# The dialog's mode row: 睡眠 chosen where the file names none, 休眠 open (Wine has hibernation on).
# 确定 writes 睡眠方式 only where the choice changed: untouched it adds nothing, and keeps a mode a command
# set while the dialog was open; 取消 writes nothing.
test_sleep_dialog_mode_is_written_only_when_chosen() {
    {
        schedule_file 每天定时关机=$(far_hm 3 00)
        sleep_section 每天定时睡眠=$(far_hm 4 00)
    } | ini_write
    local original
    original=$(od -An -tx1 "$APP_DIR/timer.ini")
    app_start
    main_wait
    open_sleep_dialog
    expect_eq "$(drv checked "$SLEEP_DIALOG" $SLEEP_RADIO) $(drv checked "$SLEEP_DIALOG" $HIBERNATE_RADIO)" "1 0" "mode shown"
    expect_eq "$(drv controls "$SLEEP_DIALOG" | awk -F'\t' -v a=$SLEEP_RADIO -v b=$HIBERNATE_RADIO \
        '$1 == a || $1 == b {print $3 "\t" $4}')" $'visible=1 enabled=1\t睡眠\nvisible=1 enabled=1\t休眠' "mode row"
    expect_eq "$(drv text "$SLEEP_DIALOG" $HIBERNATION_NOTE)" "" "why 休眠 cannot be chosen"
    drv controls "$SLEEP_DIALOG" | grep -qP "^$MODE_MARK\t.*visible=0" || fail "the policy mark shows"
    # What a screen reader hears: the rows name the sleep, the mode row its two choices.
    local names pair
    names=$(drv accnames "$SLEEP_DIALOG") || fail "no accessible names"
    for pair in "2012=设定睡眠时间 年" "2002=每天定时睡眠 点" "2200=每周定时睡眠 星期几" "2006=每月定时睡眠 号" \
        "2009=每次开机运行多久自动睡眠 分钟" "$SLEEP_RADIO=睡眠方式 睡眠" "$HIBERNATE_RADIO=睡眠方式 休眠" "2302=确定"; do
        expect_eq "$(awk -F'\t' -v id="${pair%%=*}" '$1 == id {print $3}' <<<"$names")" "${pair#*=}" "name of ${pair%%=*}"
    done

    # Untouched, 确定 adds no mode.
    drv click "$SLEEP_DIALOG" 2302
    drv gone "$SLEEP_DIALOG" 10000 || fail "确定 did not close the dialog"
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "timer.ini after an untouched 确定"

    # 休眠 chosen and saved: only the mode is added, and every line of the list says 休眠.
    open_sleep_dialog
    drv click "$SLEEP_DIALOG" $HIBERNATE_RADIO
    local i section
    for i in $(seq 1 25); do [ "$(drv checked "$SLEEP_DIALOG" $SLEEP_RADIO)" = 0 ] && break; sleep 0.2; done
    expect_eq "$(drv checked "$SLEEP_DIALOG" $SLEEP_RADIO) $(drv checked "$SLEEP_DIALOG" $HIBERNATE_RADIO)" "0 1" "mode chosen"
    # 多少分钟后… asks as the mode now stands, in its caption and its field's name; closed, it fills nothing.
    local input="class:TimedShutdown.MinutesInput"
    drv click "$SLEEP_DIALOG" 2304
    drv visible "$input" 10000 >/dev/null || fail "多少分钟后… opened no input"
    expect_eq "$(drv windows | awk -F'\t' '$2 == "TimedShutdown.MinutesInput" {print $5}')" "多少分钟后休眠" "the input's caption in 休眠"
    expect_eq "$(drv accnames "$input" | awk -F'\t' '$1 == 2601 {print $3}')" "多少分钟后休眠 分钟（1 到 1440）" \
        "the name of the input's field in 休眠"
    drv close "$input" || fail "could not close the input"
    drv gone "$input" 5000 || fail "the input stayed"
    drv check "$SLEEP_DIALOG" 2101 1 || fail "could not tick the one-off"
    window_screenshot sleep-dialog "$SLEEP_DIALOG"
    drv check "$SLEEP_DIALOG" 2101 0 || fail "could not untick the one-off"
    drv click "$SLEEP_DIALOG" 2303
    drv gone "$SLEEP_DIALOG" 10000 || fail "取消 did not close the dialog"
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "timer.ini after 取消"
    open_sleep_dialog
    drv click "$SLEEP_DIALOG" $HIBERNATE_RADIO
    for i in $(seq 1 25); do [ "$(drv checked "$SLEEP_DIALOG" $HIBERNATE_RADIO)" = 1 ] && break; sleep 0.2; done
    drv click "$SLEEP_DIALOG" 2302
    drv gone "$SLEEP_DIALOG" 10000 || fail "确定 did not close the dialog"
    expect_eq "$(section_of 睡眠 | tr -d '\r' | grep -c '^睡眠方式=休眠$')" 1 "the mode saved"
    expect_eq "$(ini_read | grep -v '^睡眠方式=' | iconv -f UTF-8 -t CP936 | od -An -tx1)" "$original" \
        "timer.ini besides the mode"
    expect_eq "$(drv lines "$MAIN" 1013)" "$(far_hm 4 00)                 (每天定时休眠)" "sleep list in 休眠"

    # Opened in 休眠; a command sets 睡眠 meanwhile; 确定 with the mode untouched keeps the command's.
    open_sleep_dialog
    expect_eq "$(drv checked "$SLEEP_DIALOG" $HIBERNATE_RADIO)" 1 "休眠 shown as saved"
    expect_eq "$(sleep_run /睡眠 600)" 0 "exit code of /睡眠 600"
    drv check "$SLEEP_DIALOG" 2104 1 || fail "could not tick the monthly row"
    drv click "$SLEEP_DIALOG" 2302
    drv gone "$SLEEP_DIALOG" 10000 || fail "确定 did not close the dialog"
    section=$(section_of 睡眠 | tr -d '\r')
    expect_contains "$section" $'\n睡眠方式=睡眠' "the command's mode after 确定"
    expect_contains "$section" $'\n每月定时睡眠日期=1\n每月定时睡眠时间=23:00' "the monthly row saved"
    [[ "$section" == *$'\n定时睡眠日期='[0-9]* ]] || fail "the command's one-off went: $section"
    expect_eq "$(drv lines "$MAIN" 1013 | sed -n 2p)" "$(far_hm 4 00)                 (每天定时睡眠)" "sleep list after 确定"
}

# Where its layout would not fit a 1024 x 768 screen at 144 and 192 DPI, the sleep dialog, the tallest
# window, is drawn smaller: whole inside the work area, its buttons inside its client area.
test_sleep_dialog_fits_a_small_screen_at_high_dpi() {
    schedule_file | ini_write
    local dpi wl wt wr wb l t r b w h
    for dpi in 144 192; do
        session_dpi "$dpi" || fail "DPI $dpi"
        app_start
        main_wait
        open_sleep_dialog
        read -r wl wt wr wb < <(drv workarea) || fail "no work area"
        read -r l t r b < <(drv rect "$SLEEP_DIALOG")
        [ "$l" -ge "$wl" ] && [ "$t" -ge "$wt" ] && [ "$r" -le "$wr" ] && [ "$b" -le "$wb" ] ||
            fail "the sleep dialog at [$l $t $r $b] is not inside the work area [$wl $wt $wr $wb] at $dpi DPI"
        # Sized for its own height, not the other dialogs': the buttons below the mode row are in it.
        read -r w h < <(drv client "$SLEEP_DIALOG")
        read -r l t r b < <(client_rect "$SLEEP_DIALOG" 2303)
        [ "$r" -le "$w" ] && [ "$b" -le "$h" ] || fail "取消 at [$l $t $r $b] outside the client area $w x $h at $dpi DPI"
        window_screenshot "sleep-dialog-$dpi" "$SLEEP_DIALOG"
        drv click "$SLEEP_DIALOG" 2303
        app_quit
    done
}

# An administrator's policy for the third action: the daily sleep at this next minute and 睡眠方式=休眠 with
# 允许取消=0, in place of the user's own daily 睡眠. The list says 休眠; in the dialog the daily row and the
# mode are locked and marked, and 确定 keeps the user's own values; a command for the other mode is
# refused with nothing written. The countdown offers no choice, and SetSuspendState asks for hibernation.
test_sleep_policy_locks_the_row_and_the_mode() {
    notice_minute 50
    {
        schedule_file
        sleep_section 每天定时睡眠=06:30 睡眠方式=睡眠
    } | ini_write
    local key='HKCU\SOFTWARE\Policies\TimedShutdown\睡眠' original
    wine reg add "$key" /v 每天定时睡眠-策略 /t REG_DWORD /d 1 /f >/dev/null 2>&1 &&
        wine reg add "$key" /v 每天定时睡眠 /d "$NOTICE_HM" /f >/dev/null 2>&1 &&
        wine reg add "$key" /v 睡眠方式 /d 休眠 /f >/dev/null 2>&1 &&
        wine reg add "$key" /v 允许取消 /t REG_DWORD /d 0 /f >/dev/null 2>&1 || fail "reg add"
    original=$(od -An -tx1 "$APP_DIR/timer.ini")
    RELAY_FUNCTIONS=$SLEEP_RELAY app_start_relay
    main_wait
    expect_eq "$(drv lines "$MAIN" 1013)" "$NOTICE_HM                 (每天定时休眠)" "sleep list"
    expect_countdown 休眠 "$NOTICE_HM" locked
    expect_balloon "将于 $NOTICE_HM 休眠。此定时由管理员设置，不能取消。"
    open_sleep_dialog
    local controls pair
    controls=$(drv controls "$SLEEP_DIALOG" | awk -F'\t' '{print $1 "\t" $3 "\t" $4}')
    for pair in $'2102\tvisible=1 enabled=0\t每天定时睡眠' $'2502\tvisible=1 enabled=1\t由管理员设置' \
        $'2701\tvisible=1 enabled=0\t睡眠' $'2702\tvisible=1 enabled=0\t休眠' $'2506\tvisible=1 enabled=1\t由管理员设置'; do
        grep -qxF "$pair" <<<"$controls" || fail "no [$pair] in the dialog: $controls"
    done
    expect_eq "$(drv checked "$SLEEP_DIALOG" 2102) $(drv checked "$SLEEP_DIALOG" $HIBERNATE_RADIO)" "1 1" "policy shown"
    expect_eq "$(drv accnames "$SLEEP_DIALOG" | awk -F'\t' '$1 == 2701 || $1 == 2702 {print $3}')" \
        $'睡眠方式 睡眠（由管理员设置）\n睡眠方式 休眠（由管理员设置）' "names of the locked mode buttons"
    expect_eq "$(drv text "$SLEEP_DIALOG" 2002):$(drv text "$SLEEP_DIALOG" 2003)" \
        "$((10#${NOTICE_HM%:*})):$((10#${NOTICE_HM#*:}))" "the policy's time"
    window_screenshot policy-sleep-dialog "$SLEEP_DIALOG"
    drv click "$SLEEP_DIALOG" 2302
    drv gone "$SLEEP_DIALOG" 10000 || fail "确定 did not close the dialog"
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "timer.ini after 确定"
    # The other mode from the command line: refused, nothing written.
    (cd "$E2E_DIR" && timeout 30 wine "$APP_WIN_DIR\\TimedShutdown.exe" /睡眠 30 >>"$E2E_DIR/program.log" 2>&1) &
    local pid=$!
    expect_contains "$(drv msgbox 松汐定时关机 20000)" "管理员设置了定时睡眠一律休眠，所以没有设定睡眠。" "message of /睡眠 30"
    answer 松汐定时关机 1
    wait "$pid"
    expect_eq "$?" 1 "exit code of /睡眠 30"
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "timer.ini after /睡眠 30"
    expect_suspend_in_minute "Call powrprof.SetSuspendState(00000001,00000000,00000000)"
    no_countdown 3000
    app_running || fail "the program ended after the hibernation"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
}

# Windows' power component without SetSuspendState (a stand-in that exports nothing in its place in the
# system folder): the daily sleep is announced, then not made. A message says why without holding up
# anything, the window's status line says the sleep did not complete, the program goes on, and that
# minute is not tried again.
test_sleep_that_cannot_be_asked_for_is_told_and_not_tried_again() {
    notice_minute 45
    {
        schedule_file
        sleep_section "每天定时睡眠=$NOTICE_HM"
    } | ini_write
    # The prefix's files are links to the template's, so the link goes and the template stays as it was.
    local system="$WINEPREFIX/drive_c/windows/system32"
    rm -f "$system/powrprof.dll" && cp "$TS_BUILD_ROOT/win64/planted_mark.dll" "$system/powrprof.dll" ||
        fail "could not put the stand-in in place"
    WINEDLLOVERRIDES="mscoree,mshtml=;powrprof=n" app_start_relay
    main_wait
    expect_countdown 睡眠 "$NOTICE_HM"
    local box
    box=$(drv msgbox 定时关机 90000) || fail "no message about the sleep not made"
    [ "$(date +%s)" -ge "$NOTICE_EPOCH" ] || fail "the sleep was tried before its minute"
    [ -e "$system/powrprof.dll.mark" ] || fail "the program did not load the stand-in"
    expect_contains "$box" "无法载入 Windows 的电源管理组件（powrprof.dll），所以没有睡眠。本程序继续运行，以后的定时照常执行。" \
        "the message"
    local status
    status=$(drv until "$MAIN" 1010 "睡眠未完成：Windows 没有接受请求" 10000) || status=$(drv text "$MAIN" 1010)
    expect_eq "$status" "睡眠未完成：Windows 没有接受请求" "the window's status"
    answer 定时关机 1
    drv gone "class:#32770" 5000 || fail "the message stayed after 确定"
    window_screenshot sleep-unfinished "$MAIN"
    no_countdown 8000
    drv msgbox 定时关机 0 >/dev/null 2>&1 && fail "a second message: the sleep was tried again"
    app_running || fail "the program ended"
    expect_eq "$(relay_calls user32.ExitWindowsEx)" "" "ExitWindowsEx calls"
}
