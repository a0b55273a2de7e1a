// What a sleep or hibernation may be asked for on this computer, and what the user is told when Windows
// does not make it. Pure: no <windows.h>.
#pragma once

#include <cstdint>
#include <string>

namespace ts {

// The computer's sleep states, as Windows reports them (GetPwrCapabilities); `known` false where the
// report could not be had.
struct SleepAbilities {
    bool known = false;
    bool s3 = false;            // sleep: memory kept powered
    bool s4 = false;            // hibernation supported by the hardware
    bool hiberFile = false;     // hibernation switched on (powercfg /hibernate on)
    bool modernStandby = false; // the machine sleeps in modern standby (S0 low power), without S3
    // The hibernation file is the reduced kind (powercfg /h /type reduced): it serves Fast Startup only,
    // and Windows hibernates no further. GetPwrCapabilities still says S4 and a file.
    bool reducedHiberFile = false;
};

// Whether 休眠 can be asked for. Unknown counts as available: the call itself then says whether it was
// made, and a failure is told; known off refuses before the call, so nothing else (a sleep) is made in
// its place.
bool HibernationAvailable(const SleepAbilities& abilities);

// Why 休眠 cannot be chosen, for the dialog beside its greyed choice; "" where it can.
std::string HibernationUnavailableText(const SleepAbilities& abilities);

// The Chinese line for an account that may not shut the computer down (sleeping takes the same
// privilege): `verb` (关机, 重启, 睡眠, 休眠) was not made, what to do, and that the program goes on.
std::string NoShutdownPrivilegeText(const std::string& verb);

// The Chinese line for a sleep or hibernation that was not made: refused before the call (`lastError`
// 0, hibernation off), or failed in it with the error Windows gave. Says what failed, what the user can
// do, and that the program goes on.
std::string SuspendFailureText(bool hibernate, const SleepAbilities& abilities, std::uint32_t lastError);

}  // namespace ts
