// The countdown before a request: a small window of the program's own, always on top beside the
// notification area, from the notice until the request is made, cancelled, put off or withdrawn. It
// shows without taking the keyboard focus, so typing in another program never presses its buttons; it
// does not depend on the system showing notifications (quiet hours, Focus Assist, a full-screen game).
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

    // Shows `request` with `msLeft` to go. A request shown anew comes up without activation; one the
    // user set aside with 照常 stays aside until Raise.
    void Show(const Request& request, std::int64_t msLeft);
    // In front with the keyboard focus on its first button: a click on the notice or the icon.
    void Raise();
    // Gone: the request was made, cancelled, put off or withdrawn.
    void Close();

    HWND Hwnd() const { return hwnd_; }

private:
    template <typename T>
    friend LRESULT CALLBACK WindowProcFor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    bool Create();
    void ApplyDpi(UINT dpi);
    void PlaceBesideNotificationArea();
    void SetText(int id, const std::string& text);
    void OnCommand(int id);

    HINSTANCE instance_;
    CountdownHost& host_;
    HWND hwnd_ = nullptr;
    DialogKeyboard keyboard_;
    UINT dpi_ = 96;
    UniqueFont headlineFont_;
    UniqueFont uiFont_;
    Request shown_;
    bool setAside_ = false;  // 照常 was pressed for the request shown
    std::string texts_[3];   // headline, time left, hint, as last set
};

}  // namespace ts
