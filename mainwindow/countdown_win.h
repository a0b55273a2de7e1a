// The countdown before a request: a small window of the program's own, always on top beside the
// notification area, from the notice until the request is made, cancelled, put off or withdrawn. It
// shows without taking the keyboard focus, so typing in another program never presses its buttons; it
// does not depend on the system showing notifications (quiet hours, Focus Assist, a full-screen game).
// It keeps no state of the request: it shows what the scheduler's CountdownView says, every tick.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/handles_win.h"
#include "common/message_loop_win.h"
#include "schedule/scheduler.h"

namespace ts {

enum class CountdownChoice { Cancel, PutOff, GoAhead };

// Control ids; the end-to-end driver finds them by these too.
enum CountdownControlId : int {
    kIdCountdownCancel = 101,
    kIdCountdownPutOff = 102,
    kIdCountdownGoAhead = 103,
    kIdCountdownHeadline = 201,
    kIdCountdownLeft = 202,
    kIdCountdownHint = 203,
};

constexpr wchar_t kCountdownClassName[] = L"TimedShutdown.Countdown";

class CountdownHost {
public:
    // A button was pressed for `shown`, the request the window showed then.
    virtual void CountdownChosen(CountdownChoice choice, const Request& shown) = 0;

protected:
    ~CountdownHost() = default;
};

class CountdownWindow {
public:
    CountdownWindow(HINSTANCE instance, CountdownHost& host) : instance_(instance), host_(host) {}
    ~CountdownWindow();
    CountdownWindow(const CountdownWindow&) = delete;
    CountdownWindow& operator=(const CountdownWindow&) = delete;

    // Shows what `view` says: a countdown to show comes up without activation, and is put in front
    // again whenever another window covers it; one not to show is hidden (set aside) or gone. True when
    // it is visible and in front now.
    bool Show(const CountdownView& view);
    // In front with the keyboard focus on its first button: a click on the notice or the icon.
    void Raise();
    // Gone: nothing is announced.
    void Close();

    HWND Hwnd() const { return hwnd_; }

private:
    template <typename T>
    friend LRESULT CALLBACK WindowProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool Create();
    void ApplyDpi(UINT dpi);
    void PlaceBesideNotificationArea();
    void GiveBackActivation();
    // Another window shows over some of it (a top-most window that came later).
    bool Covered() const;
    void SetText(int id, const std::string& text);
    void OnCommand(int id);

    HINSTANCE instance_;
    CountdownHost& host_;
    HWND hwnd_ = nullptr;
    DialogKeyboard keyboard_;
    UINT dpi_ = 96;
    UniqueFont headlineFont_;
    UniqueFont uiFont_;
    Request shown_;          // the request the window shows, which its buttons answer
    HWND previous_ = nullptr;  // the window that was active before this one was
    std::string texts_[3];   // headline, time left, hint, as last set
};

}  // namespace ts
