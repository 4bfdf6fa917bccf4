#include "app/win32/ErrorDisplay.h"

#include "app/ErrorText.h"
#include "app/Identity.h"
#include "app/win32/Application.h"
#include "app/win32/HeldRedraw.h"
#include "os/win32/Utf16.h"

#include <optional>
#include <string>
#include <vector>

namespace ordwell {
namespace {

// A press or a drag in progress must not survive into the box's own loop.
void CancelMouseCapture()
{
    if (HWND holder = GetCapture())
        SendMessageW(holder, WM_CANCELMODE, 0, 0);
}

// Every other visible window of the program is disabled while the box is
// open, and enabled again when it has closed.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(HWND spared) : spared_(spared)
    {
        EnumThreadWindows(GetCurrentThreadId(), &OtherWindowsDisabled::Disable, reinterpret_cast<LPARAM>(this));
    }
    ~OtherWindowsDisabled()
    {
        for (HWND window : disabled_)
            EnableWindow(window, TRUE);
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Disable(HWND window, LPARAM self) noexcept
    {
        auto& disabling = *reinterpret_cast<OtherWindowsDisabled*>(self);
        if (window != disabling.spared_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
            try {
                disabling.disabled_.push_back(window);
            } catch (...) {
                return FALSE;  // out of memory: what is listed so far comes back
            }
            EnableWindow(window, FALSE);
        }
        return TRUE;
    }

    HWND spared_;
    std::vector<HWND> disabled_;
};

// When the active window lies on another monitor than the application
// window, the application window goes to the centre of that monitor while the
// box is open, so that the box opens where the user looks.
class OnMonitorOf {
public:
    OnMonitorOf(HWND application, HWND active) : application_(application)
    {
        HMONITOR target = MonitorFromWindow(active ? active : application, MONITOR_DEFAULTTONEAREST);
        if (target == MonitorFromWindow(application, MONITOR_DEFAULTTONEAREST))
            return;
        MONITORINFO monitor {};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(target, &monitor) || !GetWindowRect(application, &before_))
            return;
        const RECT& area = monitor.rcMonitor;
        Move(area.left + (area.right - area.left) / 2, area.top + (area.bottom - area.top) / 2);
        moved_ = true;
    }
    ~OnMonitorOf()
    {
        if (moved_)
            Move(before_.left, before_.top);
    }
    OnMonitorOf(const OnMonitorOf&) = delete;
    OnMonitorOf& operator=(const OnMonitorOf&) = delete;

private:
    void Move(int left, int top) const
    {
        SetWindowPos(application_, nullptr, left, top, 0, 0, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOSIZE | SWP_NOZORDER);
    }

    HWND application_;
    RECT before_ {};
    bool moved_ = false;
};

void ShowErrorBox(const std::wstring& text)
{
    HWND application = ApplicationWindow();
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    {
        const OnMonitorOf placed(application, active);
        const OtherWindowsDisabled disabled(application);
        const ModalShown shown;
        MessageBoxW(application, text.c_str(), os::win32::WideForDisplay(kApplicationTitle).c_str(),
                    MB_OK | MB_ICONERROR);
    }
    if (active && IsWindow(active))
        SetActiveWindow(active);
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

}  // namespace

void ShowException(std::exception_ptr failure) noexcept
{
    CancelMouseCapture();
    try {
        if (const std::optional<std::string> text = ErrorBoxText(failure))
            ShowErrorBox(os::win32::WideForDisplay(*text));
    } catch (...) {
        // Out of memory while showing a failure: there is nothing left to show it with.
    }
}

}  // namespace ordwell
