#pragma once

#include "app/ShowCommand.h"

#include <windows.h>

namespace ordwell {

class Tfrm_autoinc_fixer;

// The application object: its own hidden window, which carries the title
// "Ordwell" and the taskbar button, owns the main window and every error box,
// and stands for the whole program when it is minimised. Its password dialog
// answers the database session. One exists while the program runs.
class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HWND Handle() const { return handle_; }
    HINSTANCE Instance() const { return instance_; }

    // Shows the main window as asked, then takes and dispatches messages until
    // it is closed. Returns the program's exit status.
    int Run(Tfrm_autoinc_fixer& mainForm, ShowCommand command);

    // Minimises the whole program to its taskbar button; the main window goes
    // with it and comes back when the program is restored.
    void Minimize();

private:
    template <typename Owner>
    friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
    void Attach(HWND window) { handle_ = window; }
    void Detach() { handle_ = nullptr; }
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Restored();

    HINSTANCE instance_;
    HWND handle_ = nullptr;
    HWND mainWindow_ = nullptr;
};

// The application window of the running program, which owns the error box.
HWND ApplicationWindow();

}  // namespace ordwell
