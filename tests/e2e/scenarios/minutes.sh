# "In 90 minutes": the one-off row filled from now by the settings dialog's 多少分钟后… and its input,
# and the command line's "/关机 90", with and without a running copy. Every value lies an hour or more
# ahead, so no request is announced while a scenario runs.
FORM2="定时关机 - 设置"
FORM3="定时重启 - 设置"
INPUT="class:TimedShutdown.MinutesInput"
MINUTES_BUTTON=2304
MINUTES_FIELD=2601
MINUTES_OK=2625
QUICK_120=2624
OK=2302

# in_minutes N: "yyyy-mm-dd hh:mm" of the first whole minute at least N minutes from now, as the
# program rounds it (a second into the minute counts as a partial one).
in_minutes() { date -d "@$((($(date +%s) / 60 + 1 + $1) * 60))" '+%Y-%m-%d %H:%M'; }
# one_of ACTUAL A B WHAT: ACTUAL is A or B (the minute read before and after the step).
one_of() { [ "$1" = "$2" ] || [ "$1" = "$3" ] || fail "$4: expected [$2] or [$3], got [$1]"; }
# one_off_fields WIN: the one-off row's fields as "yyyy-mm-dd hh:mm" (the fields drop leading zeros).
one_off_fields() {
    local y m d h n
    y=$(drv text "$1" 2012)
    m=$(drv text "$1" 2013)
    d=$(drv text "$1" 2014)
    h=$(drv text "$1" 2010)
    n=$(drv text "$1" 2011)
    printf '%04d-%02d-%02d %02d:%02d' "$y" "$m" "$d" "$h" "$n"
}
# one_off_file SECTION: the file's one-off of that section (关机 or 重启) as "yyyy-mm-dd hh:mm".
one_off_file() {
    local text
    text=$(ini_read | tr -d '\r' | sed -n "/^\[$1\]/,/^\[/p")
    echo "$(sed -n "s/^定时$1日期=//p" <<<"$text") $(sed -n "s/^定时$1时间=//p" <<<"$text")"
}
# one_off_line WHEN VERB: the list line of a one-off "yyyy-mm-dd hh:mm".
one_off_line() { echo "$1      (定时$2)"; }
# tip_of WHEN VERB: the icon's tip line of a one-off "yyyy-mm-dd hh:mm".
tip_of() { echo "下次$2：$(day_word "$(date -d "$1" +%s)") ${1#* }"; }
# expect_tip TEXT: the icon's tip reads TEXT (under load a hover has read the tip cut to its first character).
expect_tip() {
    local tip= try
    for try in 1 2 3; do
        tip=$(tray_tip) && [ "$tip" = "$1" ] && return 0
        sleep 0.5
    done
    fail "tip: expected [$1], got [$tip]"
}
focused_id() { drv focused "$1" | cut -f1; }
# wait_focus WIN ID: the control with the keyboard focus becomes ID within five seconds.
wait_focus() {
    local i got=
    for i in $(seq 1 50); do
        got=$(focused_id "$1")
        [ "$got" = "$2" ] && return 0
        sleep 0.1
    done
    fail "focus in $1: expected $2, got [$got]"
}
open_settings() { # open_settings 1004|1007 TITLE
    drv click "$MAIN" "$1"
    drv visible "$2" 20000 >/dev/null || fail "dialog $2 did not open"
}
# run_command ARGS...: the program started with ARGS while the scenario waits; it must end by itself.
run_command() {
    (cd "$E2E_DIR" && timeout 20 wine "$APP_WIN_DIR\\TimedShutdown.exe" "$@" >>"$E2E_DIR/program.log" 2>&1) ||
        fail "the command [$*] did not end by itself with success"
}
# Nothing in it comes before a one-off set from now, so the tip names that one-off whatever the hour.
example_one_off_file() {
    ini_write <<'INI'
[关机]
定时关机日期=2099-05-01
定时关机时间=23:05
每天定时关机=
每周定时关机周几=周五
每周定时关机时间=
每月定时关机日期=
每月定时关机时间=
每次开机X分钟关机=
[重启]
定时重启日期=2099-06-01
定时重启时间=08:00
INI
}

# The button, a quick choice and a typed number fill the one-off row and tick it; nothing is saved until
# 确定, which saves what the fields show, and the list line matches.
test_minutes_button_fills_the_row_and_ok_saves_it() {
    app_start
    main_wait
    open_settings 1004 "$FORM2"
    expect_eq "$(drv controls "$FORM2" | awk -F'\t' -v id=$MINUTES_BUTTON '$1 == id {print $3 "\t" $4}')" \
        $'visible=1 enabled=1\t多少分钟后…' "the button"
    minute_safe 15
    local before after
    before=$(in_minutes 120)
    drv click "$FORM2" $MINUTES_BUTTON
    drv visible "$INPUT" 10000 >/dev/null || fail "no input"
    expect_eq "$(drv text "$INPUT" $MINUTES_FIELD)" 90 "the input's first value"
    expect_contains "$(drv windows | awk -F'\t' '$2 == "TimedShutdown.MinutesInput" {print $5}')" "多少分钟后关机" "caption"
    drv state "$FORM2" | grep -q 'enabled=0' || fail "the settings dialog is not disabled under its input"
    window_screenshot minutes-input "$INPUT"
    drv click "$INPUT" $QUICK_120
    drv gone "$INPUT" 5000 || fail "a quick choice did not close the input"
    after=$(in_minutes 120)
    one_of "$(one_off_fields "$FORM2")" "$before" "$after" "one-off after 120 分钟"
    expect_eq "$(drv checked "$FORM2" 2101)" 1 "the one-off row ticked"
    drv controls "$FORM2" | grep -qP '^2010\t.*enabled=1' || fail "the one-off fields are not switched on"
    [ ! -e "$APP_DIR/timer.ini" ] || fail "the settings file was written before 确定"
    expect_eq "$(drv lines "$MAIN" 1005)" "" "shutdown list before 确定"

    # A typed number, taken with 确定; the number rule keeps only the number.
    minute_safe 15
    before=$(in_minutes 100)
    drv click "$FORM2" $MINUTES_BUTTON
    drv visible "$INPUT" 10000 >/dev/null || fail "no input the second time"
    # A number out of range is refused, and the input stays for another.
    drv fill "$INPUT" "$MINUTES_FIELD=1441" || fail "could not fill the input"
    drv click "$INPUT" $MINUTES_OK
    expect_contains "$(drv msgbox 多少分钟后关机 10000)" $'text\t请填写 1 到 1440 之间的整数分钟数。' "message"
    answer 多少分钟后关机 1
    drv gone "class:#32770" 5000 || fail "message stayed"
    drv visible "$INPUT" 1000 >/dev/null || fail "the input closed on a number out of range"
    expect_eq "$(drv caret "$INPUT" $MINUTES_FIELD)" "0 4" "the refused number selected"
    drv fill "$INPUT" "$MINUTES_FIELD=100分" || fail "could not fill the input"
    expect_eq "$(drv text "$INPUT" $MINUTES_FIELD)" 100 "the number rule in the input"
    drv click "$INPUT" $MINUTES_OK
    drv gone "$INPUT" 5000 || fail "确定 did not close the input"
    after=$(in_minutes 100)
    local shown
    shown=$(one_off_fields "$FORM2")
    one_of "$shown" "$before" "$after" "one-off after 100 minutes"
    drv state "$FORM2" | grep -q 'enabled=1' || fail "the settings dialog stayed disabled"
    screenshot filled
    drv click "$FORM2" $OK
    drv gone "$FORM2" 10000 || fail "确定 did not close the dialog"
    expect_eq "$(one_off_file 关机)" "$shown" "the saved one-off"
    expect_eq "$(drv lines "$MAIN" 1005)" "$(one_off_line "$shown" 关机)" "shutdown list"
}

# From the keyboard alone: the button is in the tab order after the one-off's check box; Esc in the input
# goes back and changes nothing; Enter takes its value, and Enter again saves it.
test_minutes_input_by_keyboard_esc_changes_nothing() {
    example_one_off_file
    local original
    original=$(od -An -tx1 "$APP_DIR/timer.ini")
    app_start
    main_wait
    open_settings 1004 "$FORM2"
    drv foreground "$FORM2" || fail "settings dialog not in front"
    drv focus "$FORM2" 2101 || fail "no focus on the check box"
    drv input "$FORM2" TAB || fail "Tab not sent"
    wait_focus "$FORM2" $MINUTES_BUTTON
    drv input "$FORM2" SPACE || fail "Space not sent"
    drv visible "$INPUT" 10000 >/dev/null || fail "Space on the button opened no input"
    wait_focus "$INPUT" $MINUTES_FIELD
    drv type "$INPUT" $MINUTES_FIELD 75
    drv input "$INPUT" ESCAPE || fail "Esc not sent"
    drv gone "$INPUT" 5000 || fail "Esc did not close the input"
    expect_eq "$(one_off_fields "$FORM2")" "2099-05-01 23:05" "one-off after Esc"
    expect_eq "$(drv checked "$FORM2" 2101)" 1 "the one-off box after Esc"
    drv state "$FORM2" | grep -q 'enabled=1' || fail "the settings dialog stayed disabled"
    wait_focus "$FORM2" $MINUTES_BUTTON
    drv input "$FORM2" ESCAPE || fail "Esc not sent"
    drv gone "$FORM2" 5000 || fail "Esc did not close the settings dialog"
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "timer.ini after Esc"

    # The restart dialog: Enter takes the first value, 90, and Enter on 确定 saves.
    open_settings 1007 "$FORM3"
    drv foreground "$FORM3" || fail "restart dialog not in front"
    drv focus "$FORM3" 2101 || fail "no focus on the check box"
    drv input "$FORM3" TAB || fail "Tab not sent"
    wait_focus "$FORM3" $MINUTES_BUTTON
    minute_safe 15
    local before after
    before=$(in_minutes 90)
    drv input "$FORM3" RETURN || fail "Enter not sent"
    drv visible "$INPUT" 10000 >/dev/null || fail "Enter on the button opened no input"
    expect_contains "$(drv windows | awk -F'\t' '$2 == "TimedShutdown.MinutesInput" {print $5}')" "多少分钟后重启" "caption"
    wait_focus "$INPUT" $MINUTES_FIELD
    drv input "$INPUT" RETURN || fail "Enter not sent"
    drv gone "$INPUT" 5000 || fail "Enter did not close the input"
    after=$(in_minutes 90)
    local shown
    shown=$(one_off_fields "$FORM3")
    one_of "$shown" "$before" "$after" "restart one-off after Enter"
    wait_focus "$FORM3" $OK
    drv input "$FORM3" RETURN || fail "Enter not sent"
    drv gone "$FORM3" 10000 || fail "Enter on 确定 did not save"
    expect_eq "$(one_off_file 重启)" "$shown" "the saved restart one-off"
    expect_eq "$(one_off_file 关机)" "2099-05-01 23:05" "the shutdown one-off"
    expect_eq "$(drv lines "$MAIN" 1008 | head -1)" "$(one_off_line "$shown" 重启)" "restart list"
}

# With no copy running, "/关机 90" writes the one-off's two keys, every other byte as it was, and a copy
# starts as at logon (just its icon), so the one-off comes; the command itself ends at once.
test_minutes_command_without_a_running_copy_writes_the_file() {
    example_one_off_file
    minute_safe 20
    local before after
    before=$(in_minutes 90)
    run_command /关机 90
    after=$(in_minutes 90)
    local saved
    saved=$(one_off_file 关机)
    one_of "$saved" "$before" "$after" "the one-off written"
    # Only those two values changed.
    local expected
    expected=$(printf '%s\n' '[关机]' "定时关机日期=${saved% *}" "定时关机时间=${saved#* }" 每天定时关机= 每周定时关机周几=周五 \
        每周定时关机时间= 每月定时关机日期= 每月定时关机时间= 每次开机X分钟关机= '[重启]' 定时重启日期=2099-06-01 \
        定时重启时间=08:00 |
        sed 's/$/\r/' | iconv -f UTF-8 -t CP936 | od -An -tx1)
    expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$expected" "timer.ini"
    main_wait
    drv hidden "$MAIN" 2000 || fail "the copy started for the one-off showed its window"
    expect_eq "$(copies)" 1 "copies"
    expect_eq "$(drv lines "$MAIN" 1005 | head -1)" "$(one_off_line "$saved" 关机)" "shutdown list"
    expect_tip "松汐定时关机\\n$(tip_of "$saved" 关机)"
}

# With a copy running hidden, "/restart 120" writes the file and the running copy shows it in its list
# and tip within a second, without showing its window; no second copy stays.
test_minutes_command_reloads_the_running_copy() {
    schedule_file | ini_write
    app_start /s
    main_wait
    expect_eq "$(drv lines "$MAIN" 1008)" "" "restart list at start"
    minute_safe 20
    local before after
    before=$(in_minutes 120)
    run_command /restart 120
    # The command ends once the running copy has read the file: its list shows the one-off at once.
    local line
    line=$(drv lines "$MAIN" 1008)
    after=$(in_minutes 120)
    local saved
    saved=$(one_off_file 重启)
    one_of "$saved" "$before" "$after" "the one-off written"
    expect_eq "$line" "$(one_off_line "$saved" 重启)" "restart list as the command ended"
    expect_tip "松汐定时关机\\n$(tip_of "$saved" 重启)"
    drv hidden "$MAIN" 1000 || fail "the running copy showed its window"
    expect_eq "$(copies)" 1 "copies"
}

# A command written wrong, a file that may not be written and a one-off an administrator sets: a message
# box says why, the command ends, nothing is written and no copy starts. The settings dialog's button is
# disabled where the policy sets the one-off.
test_minutes_command_refuses_a_bad_number_and_a_locked_row() {
    example_one_off_file
    local original
    original=$(od -An -tx1 "$APP_DIR/timer.ini")
    local shots=0
    # refused ARGUMENTS TEXT [usage]: the command with those arguments shows a box whose text holds TEXT
    # (and how the command is written).
    refused() {
        (cd "$E2E_DIR" && timeout 30 wine "$APP_WIN_DIR\\TimedShutdown.exe" $1 >>"$E2E_DIR/program.log" 2>&1) &
        local pid=$! box
        box=$(drv msgbox 松汐定时关机 20000) || fail "no message for [$1]"
        expect_contains "$box" "$2" "message for [$1]"
        [ "${3:-}" = usage ] && expect_contains "$box" "用法：TimedShutdown.exe /关机 分钟数" "usage for [$1]"
        window_screenshot "refused-$((++shots))" class:#32770
        answer 松汐定时关机 1
        wait "$pid" && fail "the command [$1] ended with success"
        expect_eq "$(od -An -tx1 "$APP_DIR/timer.ini")" "$original" "timer.ini after [$1]"
        expect_eq "$(copies)" 0 "copies after [$1]"
    }
    refused "/关机 1441" "“1441”不是 1 到 1440 之间的整数。" usage
    refused "/重启 abc" "“abc”不是 1 到 1440 之间的整数。" usage
    refused "/关机" "没有写分钟数。" usage
    refused "/shutdown 90 x" "分钟数后面多了“x”。" usage
    chmod 444 "$APP_DIR/timer.ini"
    refused "/关机 90" $'无法保存设置。\\n\\n文件：C:\\TS\\timer.ini\\n原因：'
    chmod 644 "$APP_DIR/timer.ini"
    wine reg add 'HKCU\SOFTWARE\Policies\TimedShutdown\关机' /v 定时关机日期 /d 2098-01-01 /f >/dev/null 2>&1 &&
        wine reg add 'HKCU\SOFTWARE\Policies\TimedShutdown\关机' /v 定时关机时间 /d 08:00 /f >/dev/null 2>&1 ||
        fail "reg add"
    refused "/关机 90" "“设定关机时间”由管理员设置，不能更改。"
    # The restart one-off is the user's own.
    run_command /重启 90
    main_wait
    expect_eq "$(copies)" 1 "copies after the restart one-off"
    open_settings 1004 "$FORM2"
    drv controls "$FORM2" | grep -qP "^$MINUTES_BUTTON\t.*enabled=0" || fail "the button is enabled under the policy"
    expect_eq "$(drv text "$FORM2" 2501)" "由管理员设置" "the row's mark"
    screenshot locked
}
