#pragma once

#include "app/win32/Fonts.h"
#include "app/win32/Handles.h"
#include "app/win32/Pictures.h"
#include "app/win32/ScreenReaderNames.h"
#include "platform/Table.h"

#include <utility>
#include <vector>
#include <windows.h>

namespace ordwell {

class TApplication;

// The main window, built from the design on the Win32 API: its controls are
// the system's own (static texts, a list view, an edit box, a push button and
// a status bar), owned by the application window. The scan reaches them by
// their design names.
class Tfrm_autoinc_fixer {
public:
    explicit Tfrm_autoinc_fixer(TApplication& application);
    ~Tfrm_autoinc_fixer();
    Tfrm_autoinc_fixer(const Tfrm_autoinc_fixer&) = delete;
    Tfrm_autoinc_fixer& operator=(const Tfrm_autoinc_fixer&) = delete;

    HWND Handle() const { return handle_; }

    TTable Table1;
    HWND list = nullptr;
    HWND Edit1 = nullptr;
    HWND Button3 = nullptr;
    HWND StatusBar1 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Image1 = nullptr;
    HWND Label3 = nullptr;
    HWND Label11 = nullptr;
    HWND Image2 = nullptr;

    void Button3Click(HWND Sender);
    void Label3Click(HWND Sender);
    void Image2Click(HWND Sender);

private:
    template <typename Owner>
    friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
    void Attach(HWND window) { handle_ = window; }
    void Detach() { handle_ = nullptr; }
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    HWND CreateControl(const wchar_t* className, const std::string& text, DWORD style, DWORD exStyle,
                       const RECT& box, int id, HFONT font);
    HWND CreateLabel(const std::string& text, const design::Box& box, int id, HFONT font, DWORD notify = 0);
    void OnCommand(int id, int code);
    LRESULT OnStaticColour(HDC dc, HWND control);
    bool OnSetCursor(HWND control, int hitTest);
    void OnDrawItem(const DRAWITEMSTRUCT& item);
    void OnSize(int clientWidth, int clientHeight);
    void OnActivate(bool active, bool minimized);

    TApplication& application_;
    DesignFonts fonts_;
    win32::OwnedIcon icon_;
    TransparentPicture donation_;
    win32::OwnedBrush edit1Brush_;
    ScreenReaderNames names_;
    HWND handle_ = nullptr;
    // Where the focus was when the window was last deactivated.
    HWND focus_ = nullptr;
    // Controls that keep their distance to the right edge, with that distance.
    std::vector<std::pair<HWND, int>> rightAnchored_;
};

}  // namespace ordwell
