# What every build of the program must say in its headers, read back with objdump: the oldest Windows
# it runs on, its hardening, and which DLLs load with it. Sourced by setup.sh; ts_build applies it.

# The only DLLs the program may import at start, before its first instruction narrows the DLL search:
# Known DLLs, which Windows maps from the system folder whatever lies beside the program, and without
# which no window can be made. Every other DLL, the common controls and the shell too, loads at first
# use (DELAY_LOADED_* in CMakeLists.txt), so that its own dependencies come from the system folder.
TS_START_IMPORTS=(kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll)

# ts_pe_objdump FILE: the objdump that reads FILE, by the machine named in its PE header.
ts_pe_objdump() {
    local offset machine
    offset=$(od -An -tu4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || return 1
    machine=$(od -An -tx2 -j $((offset + 4)) -N 2 "$1" 2>/dev/null | tr -d ' ')
    case $machine in
    014c) echo i686-w64-mingw32-objdump ;;
    8664) echo x86_64-w64-mingw32-objdump ;;
    *) return 1 ;;
    esac
}

# ts_check_program_image EXE: 0 when EXE's headers ask for Windows 7 (subsystem version 6.1, so an
# older Windows refuses it at once instead of failing on a missing function), mark it ASLR, DEP and
# terminal-server aware (no compatibility shims on a terminal server), with high-entropy ASLR on
# x86_64, and it imports only Known DLLs at start; otherwise one line per fault.
ts_check_program_image() {
    local exe=$1 objdump headers version characteristics flag dll bad=0
    objdump=$(ts_pe_objdump "$exe") || { echo "$exe: not a Windows program"; return 1; }
    headers=$("$objdump" -p "$exe") || { echo "$exe: $objdump cannot read it"; return 1; }
    version=$(awk '$1 == "MajorSubsystemVersion" {major = $2} $1 == "MinorSubsystemVersion" {minor = $2}
                   END {print major "." minor}' <<<"$headers")
    [ "$version" = 6.1 ] || { echo "$exe: subsystem version $version, not 6.1 (Windows 7)"; bad=1; }
    characteristics=$((16#$(awk '$1 == "DllCharacteristics" {print $2; exit}' <<<"$headers")))
    local -a flags=(DYNAMIC_BASE:0x40 NX_COMPAT:0x100 TERMINAL_SERVER_AWARE:0x8000)
    grep -q '^Magic.*(PE32+)' <<<"$headers" && flags+=(HIGH_ENTROPY_VA:0x20)
    for flag in "${flags[@]}"; do
        ((characteristics & ${flag#*:})) || { echo "$exe: not marked ${flag%%:*}"; bad=1; }
    done
    for dll in $(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers"); do
        [[ " ${TS_START_IMPORTS[*]} " == *" $dll "* ]] && continue
        echo "$exe: imports $dll at start, before the program narrows the DLL search; load it at first use"
        bad=1
    done
    return "$bad"
}
