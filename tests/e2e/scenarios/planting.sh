# DLLs left beside the program under the names of system DLLs, as anyone can leave them in a Downloads
# folder: the program never loads one, through start-up, the notice, the notification icon and the
# settings dialog. Wine is told to prefer a DLL of those names that is not its own (a "native" one)
# wherever its search finds one, as Windows takes any DLL that is not a Known DLL from the program's
# folder first.

# Names that Windows or Wine load on demand, after the program's first instruction. Left out are the
# names Wine takes from the program's folder whatever the program does (the README lists them): version
# and imm32, which Wine's own user32 loads before the program's first instruction, and the DLLs that
# Wine's own DLLs load at their first call without heeding the program's DLL search (ole32 from imm32,
# with rpcrt4 and combase behind it, and msimg32 from uxtheme). A stand-in without their functions would
# end the program inside Wine.
PLANTED_NAMES=(uxtheme dwmapi cryptbase cryptsp propsys powrprof shcore shell32 shlwapi comctl32 winmm
               msctf oleacc oleaut32 userenv profapi wtsapi32 sspicli dbghelp textinputframework
               coremessaging windows.storage ntmarta riched20 winsta netapi32 wldp)
PLANTED_DLL="$TS_BUILD_ROOT/win64/planted_mark.dll"

# plant DIR: a stand-in under every name in DIR.
plant() {
    local name
    for name in "${PLANTED_NAMES[@]}"; do cp "$PLANTED_DLL" "$1/$name.dll"; done
}
# Wine takes the DLL it finds first, not its own, for every planted name.
planted_overrides() {
    local IFS=,
    echo "mscoree,mshtml=;${PLANTED_NAMES[*]}=n,b"
}
marks() { (cd "$1" && ls -- *.mark 2>/dev/null | LC_ALL=C sort); }

test_planted_dlls_beside_the_program_are_never_loaded() {
    # The control: a program that loads each name from a folder of stand-ins gets the stand-in, and
    # its mark appears, so the stand-ins, the overrides and the marks would show a load.
    local control name loaded
    control=$(unix_path 'C:\control')
    mkdir -p "$control"
    cp "$TS_BUILD_ROOT/win64/load_by_name.exe" "$control/"
    plant "$control"
    loaded=$(cd "$E2E_DIR" && WINEDLLOVERRIDES=$(planted_overrides) wine 'C:\control\load_by_name.exe' \
        "${PLANTED_NAMES[@]/%/.dll}" 2>/dev/null | tr -d '\r')
    for name in "${PLANTED_NAMES[@]}"; do
        grep -qixF "$name.dll	C:\\control\\$name.dll" <<<"$loaded" || fail "control: $name.dll not taken from its folder: [$loaded]"
        [ -e "$control/$name.dll.mark" ] || fail "control: $name.dll left no mark"
    done

    # The program, with a notice due at once (a schedule for the next minute) and a minutes-after-start
    # schedule, for which it reads the power information.
    plant "$APP_DIR"
    notice_minute 40
    schedule_file "每天定时关机=$NOTICE_HM" "每次开机X分钟重启=20000" | ini_write
    WINEDLLOVERRIDES=$(planted_overrides) WINEDEBUG=-all,+loaddll app_start /s
    # A stand-in taken at start-up usually ends the program before its window shows.
    drv wait "$MAIN" 20000 >/dev/null || fail "main window did not appear; marks beside the program: [$(marks "$APP_DIR")]"
    expect_balloon "将于 $NOTICE_HM 关机。点击此处可取消本次。"
    screenshot notice
    tray_click 1
    drv visible "$MAIN" 5000 || fail "a click on the icon did not show the window"
    drv click "$MAIN" 1004
    drv visible "定时关机 - 设置" 20000 >/dev/null || fail "settings dialog did not open"
    screenshot settings
    drv click "定时关机 - 设置" 2303
    drv gone "定时关机 - 设置" 10000 || fail "取消 did not close the dialog"
    # Quit well before the minute: the request itself is not what this is about.
    [ "$(date +%s)" -lt $((NOTICE_EPOCH - 3)) ] || fail "too slow: the minute of the request came"
    app_quit
    expect_eq "$(marks "$APP_DIR")" "" "marks beside the program"
    local taken program loads
    taken=$(grep -o 'Loaded L"C:\\\\TS\\\\[^"]*"' "$E2E_DIR/program.log" | grep -v 'TimedShutdown.exe"$')
    expect_eq "$taken" "" "DLLs loaded from the program's folder"
    # The program did load them, from the system folder: the test went where the loads happen.
    program=$(grep -m1 'Loaded L"C:\\\\TS\\\\TimedShutdown.exe"' "$E2E_DIR/program.log" | cut -d: -f1)
    loads=$(grep "^$program:trace:loaddll" "$E2E_DIR/program.log")
    for name in comctl32 shell32 powrprof uxtheme; do
        grep -qiE "Loaded L\"C:\\\\\\\\windows\\\\\\\\(system32|winsxs\\\\\\\\[^\"]*)\\\\\\\\$name\.dll\"" <<<"$loads" ||
            fail "the program did not load $name.dll from the system"
    done
}
