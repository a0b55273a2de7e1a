# The run-at-logon check box: the user's own entry in HKCU's Run key, the machine's entries (made by
# earlier versions or an administrator) honoured in both registry views, and Task Manager's Startup
# Approved flag.
RUN_NAME="松汐定时关机"
THIS_COPY='"C:\TS\TimedShutdown.exe" /s'
# As Task Manager writes it when the entry is turned off on its Startup page.
TURNED_OFF=030000001779BD0117D9D101

# box_for_entry WHERE ENTRY BOX: with ENTRY in the Run key WHERE (see the driver's runvalue), the program
# starts with the box at BOX and leaves the entry as it was.
box_for_entry() {
    local where=$1 entry=$2
    drv runvalue "$where" "$RUN_NAME" "$entry" || fail "could not write the entry"
    app_start
    main_wait
    expect_eq "$(drv checked "$MAIN" 1009)" "$3" "box for the $where entry [$entry]"
    app_quit
    expect_eq "$(drv runvalue "$where" "$RUN_NAME")" $'REG_SZ\t'"$entry" "$where entry after the start"
    drv runvalue "$where" "$RUN_NAME" - || fail "could not delete the entry"
}

test_logon_box_writes_and_deletes_the_users_entry() {
    app_start
    main_wait
    expect_eq "$(drv checked "$MAIN" 1009)" 0 "box at start without an entry"
    drv press "$MAIN" 1009 || fail "click not handled"
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box after a click"
    expect_eq "$(drv runvalue user "$RUN_NAME")" $'REG_SZ\t'"$THIS_COPY" "user's entry"
    # No administrator needed: nothing goes to the machine's keys.
    expect_eq "$(drv runvalue machine "$RUN_NAME")" absent "machine's entry"
    expect_eq "$(drv runvalue machine32 "$RUN_NAME")" absent "machine's 32-bit entry"
    if [[ "$LANG" == zh_CN* ]]; then
        # Wine's own reg tool sees it too (it prints in code page 936).
        wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' 2>/dev/null | iconv -f GBK -t UTF-8 |
            grep -q "\"C:\\\\TS\\\\TimedShutdown.exe\" /s" || fail "reg query does not show the entry"
    fi
    drv press "$MAIN" 1009 || fail "click not handled"
    expect_eq "$(drv checked "$MAIN" 1009)" 0 "box after a second click"
    expect_eq "$(drv runvalue user "$RUN_NAME")" absent "entry after unticking"
}

# An entry that names this copy ticks the box wherever it is, and start-up leaves it as it is.
test_matching_entry_checks_the_box_and_is_left_alone() {
    local where entry
    for where in user machine machine32; do
        for entry in "$THIS_COPY" 'C:\TS\TimedShutdown.exe /s' '  C:\TS\TimedShutdown.exe /s  '; do
            box_for_entry "$where" "$entry" 1
        done
    done
}

test_entry_for_another_copy_is_left_alone() {
    local where entry
    for where in user machine; do
        for entry in '"D:\Tools\TimedShutdown.exe" /s' 'C:\TS\TimedShutdown.exe' '"C:\TS\TimedShutdown.exe" /S'; do
            box_for_entry "$where" "$entry" 0
        done
    done
    # The same copy spelt in other letter case, as Windows finds it: the box is ticked.
    box_for_entry user 'C:\ts\timedshutdown.EXE /s' 1
}

# Turned off on Task Manager's Startup page, the entry does not start the program: the box is unticked,
# and ticking turns it on again.
test_logon_entry_turned_off_in_task_manager() {
    drv runvalue user "$RUN_NAME" "$THIS_COPY" || fail "could not write the entry"
    drv approved user "$RUN_NAME" "$TURNED_OFF" || fail "could not turn it off"
    app_start
    main_wait
    expect_eq "$(drv checked "$MAIN" 1009)" 0 "box for an entry turned off"
    expect_eq "$(drv approved user "$RUN_NAME")" "03 00 00 00 17 79 BD 01 17 D9 D1 01" "flag left alone at start"
    drv press "$MAIN" 1009 || fail "click not handled"
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box after a click"
    expect_eq "$(drv approved user "$RUN_NAME")" "02 00 00 00 00 00 00 00 00 00 00 00" "flag after ticking"
    expect_eq "$(drv runvalue user "$RUN_NAME")" $'REG_SZ\t'"$THIS_COPY" "user's entry"
}

# An administrator's all-users entry that the user may not delete: unticking removes the user's own
# entry, the box stays ticked, and a message says who can remove the rest.
test_logon_unticking_with_an_all_users_entry_it_may_not_delete() {
    drv runvalue user "$RUN_NAME" "$THIS_COPY" || fail "could not write the user's entry"
    drv runvalue machine32 "$RUN_NAME" "$THIS_COPY" || fail "could not write the machine's entry"
    drv lockrun machine32 || fail "could not lock the machine's Run key"
    app_start
    main_wait
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box at start"
    drv click "$MAIN" 1009
    local box
    box=$(drv msgbox "$RUN_NAME" 20000) || fail "no message"
    expect_contains "$box" "只有管理员才能删除它" "message"
    expect_contains "$box" "以管理员身份运行" "message"
    screenshot message
    answer "$RUN_NAME" 1
    drv gone "class:#32770" 5000 || fail "message stayed"
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box after unticking"
    expect_eq "$(drv runvalue user "$RUN_NAME")" absent "user's entry"
    expect_eq "$(drv runvalue machine32 "$RUN_NAME")" $'REG_SZ\t'"$THIS_COPY" "machine's entry"
}

test_program_in_directory_with_space_starts_hidden_from_its_entry() {
    app_install 'C:\Program Files\Timed Tools'
    app_start
    main_wait
    drv press "$MAIN" 1009 || fail "click not handled"
    local entry
    entry=$(drv runvalue user "$RUN_NAME")
    expect_eq "$entry" $'REG_SZ\t"C:\\Program Files\\Timed Tools\\TimedShutdown.exe" /s' "entry"
    app_quit
    # Started as Windows starts it at logon: the entry's own command line.
    # Not through drv: the started program keeps the driver's output open.
    wine "$DRIVER_EXE" spawn "${entry#REG_SZ$'\t'}" >/dev/null 2>&1 </dev/null || fail "could not start through the entry"
    main_wait
    drv hidden "$MAIN" 2000 || fail "started through the entry, the window showed"
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box when started through the entry"
}

# Task Manager turns the entry off or on while the program runs. The box shows it once the window comes
# back from its icon or a second start, and a click on a box that has gone stale acts on the entry as it
# is: it never deletes an entry that an old tick showed.
test_logon_box_follows_task_manager_while_the_program_runs() {
    drv runvalue user "$RUN_NAME" "$THIS_COPY" || fail "could not write the entry"
    app_start
    main_wait
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box at start"
    drv minimize "$MAIN"
    drv hidden "$MAIN" 5000 || fail "minimize did not hide"
    drv approved user "$RUN_NAME" "$TURNED_OFF" || fail "could not turn it off"
    tray_click 1
    drv visible "$MAIN" 5000 || fail "a click on the icon did not show the window"
    expect_eq "$(drv checked "$MAIN" 1009)" 0 "box after a click on the icon, the entry turned off"
    # Turned on again as Task Manager writes it, while the window shows: a second start shows it.
    drv approved user "$RUN_NAME" 020000000000000000000000 || fail "could not turn it on"
    second_start
    expect_eq "$(drv checked "$MAIN" 1009)" 1 "box after a second start, the entry turned on"
    # Off again while the window shows, and nothing tells the window: the click finds the entry off.
    drv approved user "$RUN_NAME" "$TURNED_OFF" || fail "could not turn it off"
    drv press "$MAIN" 1009 || fail "click not handled"
    expect_eq "$(drv checked "$MAIN" 1009)" 0 "box after a click on the stale box"
    expect_eq "$(drv runvalue user "$RUN_NAME")" $'REG_SZ\t'"$THIS_COPY" "entry after the click"
    expect_eq "$(drv approved user "$RUN_NAME")" "03 00 00 00 17 79 BD 01 17 D9 D1 01" "flag after the click"
}
