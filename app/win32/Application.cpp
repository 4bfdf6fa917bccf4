#include "app/win32/Application.h"

#include "app/Identity.h"
#include "app/win32/ErrorDisplay.h"
#include "app/win32/PasswordDialog.h"
#include "app/win32/Unit1.h"
#include "app/win32/WindowClass.h"
#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"
#include "platform/Session.h"

namespace ordwell {
namespace {

constexpr wchar_t kClassName[] = L"TApplication";
// Posted when the application window has taken the focus, to hand it on to
// the main window once the activation is over.
constexpr UINT kActivateMainWindow = WM_APP + 1;

TApplication* running = nullptr;

}  // namespace

HWND ApplicationWindow()
{
    return running ? running->Handle() : nullptr;
}

// From the process's start-up information: maximised and minimised without
// activation are honoured, every other command opens the window normally.
ShowCommand StartupShowCommand()
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED)
            return ShowCommand::Maximized;
        if (startup.wShowWindow == SW_SHOWMINNOACTIVE)
            return ShowCommand::Minimized;
    }
    return ShowCommand::Normal;
}

TApplication::TApplication(HINSTANCE instance) : instance_(instance)
{
    // The taskbar button shows the class's icon, the program icon.
    RegisterWindowClass(instance, kClassName, OwnedWindowProcedure<TApplication>, nullptr);
    // No size: it is never seen, only its taskbar button. It sits at the
    // screen's centre, where the boxes it owns open.
    const std::wstring title = os::win32::Wide(kApplicationTitle);
    CreateWindowExW(0, kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                    GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
                    instance, this);
    if (!handle_)
        throw os::win32::LastError();
    running = this;
    // The database layer asks through this hook, so that it needs no window.
    Session::Default().SetPasswordHook(AskTablePassword);
}

TApplication::~TApplication()
{
    Session::Default().SetPasswordHook(nullptr);
    running = nullptr;
    if (handle_)
        DestroyWindow(handle_);
}

int TApplication::Run(Tfrm_autoinc_fixer& mainForm, ShowCommand command)
{
    mainWindow_ = mainForm.Handle();
    // Shown, the application window brings the taskbar button.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    switch (command) {
    case ShowCommand::Normal:
        ShowWindow(mainWindow_, SW_SHOWNORMAL);
        break;
    case ShowCommand::Maximized:
        ShowWindow(mainWindow_, SW_SHOWMAXIMIZED);
        break;
    case ShowCommand::Minimized:
        // The main window shows when the program is restored.
        ShowWindow(handle_, SW_SHOWMINNOACTIVE);
        break;
    }
    MSG message {};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, the arrow keys, Return and Space move between and press the
        // main window's controls.
        if (IsWindow(mainWindow_) && IsDialogMessageW(mainWindow_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    mainWindow_ = nullptr;
    return static_cast<int>(message.wParam);
}

void TApplication::Minimize()
{
    // Windows hides the windows that a minimised window owns by itself, Wine
    // does not: the main window is hidden here, and shown on restore.
    if (mainWindow_ && IsWindow(mainWindow_))
        ShowWindow(mainWindow_, SW_HIDE);
    ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restored()
{
    if (!mainWindow_ || !IsWindow(mainWindow_))
        return;
    if (!IsWindowVisible(mainWindow_))
        ShowWindow(mainWindow_, SW_SHOW);
    if (IsWindowEnabled(mainWindow_))
        SetActiveWindow(mainWindow_);
}

LRESULT TApplication::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            Minimize();
            return 0;
        case SC_RESTORE: {
            const LRESULT result = DefWindowProcW(handle_, message, wParam, lParam);
            Restored();
            return result;
        }
        }
        break;
    case WM_SETFOCUS:
        PostMessageW(handle_, kActivateMainWindow, 0, 0);
        break;
    case kActivateMainWindow:
        if (!IsIconic(handle_) && GetActiveWindow() == handle_)
            Restored();
        return 0;
    case WM_CLOSE:
        // Closing the taskbar button closes the main window, which ends the program.
        if (mainWindow_ && IsWindow(mainWindow_))
            PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

}  // namespace ordwell
