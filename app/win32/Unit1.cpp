#include "app/win32/Unit1.h"

#include "app/Design.h"
#include "app/Identity.h"
#include "app/OpenDirectory.h"
#include "app/Texts.h"
#include "app/win32/Application.h"
#include "app/win32/HeldRedraw.h"
#include "app/win32/ListViewRows.h"
#include "app/win32/WindowClass.h"
#include "os/win32/LastError.h"
#include "os/win32/Utf16.h"
#include "shell/win32/BrowseForDirectory.h"
#include "shell/win32/WebLink.h"

#include <commctrl.h>
#include <shlobj.h>

namespace ordwell {
namespace {

constexpr wchar_t kClassName[] = L"Tfrm_autoinc_fixer";
// A single fixed border with a caption, the system menu and minimise; no
// maximise box and no sizing frame.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
constexpr wchar_t kDonationPicture[] = L"DONATE";

// Above IDOK and IDCANCEL, which the keyboard navigation sends for Return and
// Escape where no button takes them.
enum ControlId : int {
    kListId = 100,
    kEdit1Id,
    kButton3Id,
    kStatusBar1Id,
    kLabel1Id,
    kLabel2Id,
    kImage1Id,
    kLabel3Id,
    kLabel11Id,
    kImage2Id,
};

COLORREF Rgb(const design::Colour& colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

RECT Frame(const DesignScale& scale)
{
    RECT frame {0, 0, scale(design::kClientWidth), scale(design::kClientHeight)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    return frame;
}

SIZE TextSize(HFONT font, const std::wstring& text)
{
    const win32::ScreenContext screen;
    const win32::SelectedObject selected(screen.Get(), font);
    RECT extent {};
    DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return {extent.right - extent.left, extent.bottom - extent.top};
}

}  // namespace

Tfrm_autoinc_fixer::Tfrm_autoinc_fixer(TApplication& application)
    : application_(application),
      icon_(ProgramIcon(application.Instance(), GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))),
      donation_(application.Instance(), kDonationPicture),
      edit1Brush_(CreateSolidBrush(Rgb(design::kEdit1Colour)))
{
    RegisterWindowClass(application.Instance(), kClassName, OwnedWindowProcedure<Tfrm_autoinc_fixer>,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    const DesignScale& scale = fonts_.Scale();
    const RECT frame = Frame(scale);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const std::wstring caption = os::win32::Wide(kApplicationTitle);
    CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle,
                    design::CentredOffset(GetSystemMetrics(SM_CXSCREEN), width),
                    design::CentredOffset(GetSystemMetrics(SM_CYSCREEN), height), width, height,
                    application.Handle(), nullptr, application.Instance(), this);
    if (!handle_)
        throw os::win32::LastError();
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(handle_);
        throw;
    }
}

Tfrm_autoinc_fixer::~Tfrm_autoinc_fixer()
{
    if (handle_)
        DestroyWindow(handle_);
}

void Tfrm_autoinc_fixer::Button3Click(HWND /*Sender*/)
{
    ListViewRows rows(list);
    OpenDirectory({[this](std::string& folder) {
                       const ModalShown shown;
                       return BrowseForDirectory(handle_, folder, text::kSelectDirectory,
                                                 BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_VALIDATE);
                   },
                   [this](const std::string& folder) {
                       SetWindowTextW(Edit1, os::win32::WideForDisplay(folder).c_str());
                   },
                   [this] { SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }},
                  rows, Table1);
}

void Tfrm_autoinc_fixer::Label3Click(HWND /*Sender*/)
{
    OpenWebAddress(handle_, kMakerAddress);
}

void Tfrm_autoinc_fixer::Image2Click(HWND /*Sender*/)
{
    OpenWebAddress(handle_, DonationsAddress());
}

LRESULT Tfrm_autoinc_fixer::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnStaticColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
        if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam)))
            return TRUE;
        break;
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
        return 0;
    case DM_GETDEFID:
        // The keyboard navigation asks which button is the default when a
        // control takes the focus and when Return is pressed: the focused
        // button, or none.
        return GetFocus() == Button3 ? MAKELRESULT(kButton3Id, DC_HASDEFID) : 0;
    case WM_SYSCOMMAND:
        // Minimising the main window minimises the program.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(handle_);
        return 0;
    case WM_DESTROY:
        names_.Clear();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void Tfrm_autoinc_fixer::CreateControls()
{
    const DesignScale& scale = fonts_.Scale();
    // Created in the tab order, which the keyboard navigation follows.
    list = CreateControl(WC_LISTVIEWW, {}, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, WS_EX_CLIENTEDGE,
                         scale(design::kList), kListId, fonts_.Window());
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // Two columns with empty titles: the file name and the result.
    WPARAM index = 0;
    for (int width : {design::kNameColumnWidth, design::kResultColumnWidth}) {
        LVCOLUMNW column {};
        column.mask = LVCF_WIDTH;
        column.cx = scale(width);
        SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
    }
    // The titles stay empty on the screen; a screen reader names the columns.
    HWND header = ListView_GetHeader(list);
    names_.Name(header, 1, text::kNameColumn);
    names_.Name(header, 2, text::kResultColumn);
    Edit1 = CreateControl(WC_EDITW, {}, WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                          scale(design::kEdit1), kEdit1Id, fonts_.Window());
    Button3 = CreateControl(WC_BUTTONW, text::kOpenDirectory, WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0,
                            scale(design::kButton3), kButton3Id, fonts_.Button());

    RECT client {};
    GetClientRect(handle_, &client);
    const int barHeight = scale(design::kStatusBarHeight);
    // The bar is placed like every other control, not by the control itself;
    // it has no size grip, as the frame cannot be sized.
    StatusBar1 = CreateControl(STATUSCLASSNAMEW, {}, CCS_NOPARENTALIGN | CCS_NORESIZE, 0,
                               {0, client.bottom - barHeight, client.right, client.bottom}, kStatusBar1Id, nullptr);
    int rightEdge = -1;
    SendMessageW(StatusBar1, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&rightEdge));
    // What follows a tab is centred.
    const std::wstring panel = L"\t" + os::win32::Wide(kApplicationTitle);
    SendMessageW(StatusBar1, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(panel.c_str()));
    names_.Name(StatusBar1, CHILDID_SELF, text::kStatusBar);

    Label1 = CreateLabel(kApplicationTitle, design::kLabel1, kLabel1Id, fonts_.Heading());
    Label2 = CreateLabel(text::kPurpose, design::kLabel2, kLabel2Id, fonts_.Window());
    Image1 = CreateControl(WC_STATICW, {}, SS_OWNERDRAW, 0, scale(design::kImage1), kImage1Id, nullptr);
    Label3 = CreateLabel(kMakerAddress, design::kLabel3, kLabel3Id, fonts_.Link(), SS_NOTIFY);
    Label11 = CreateLabel(text::kAppeal, design::kLabel11, kLabel11Id, fonts_.Window());
    Image2 = CreateControl(WC_STATICW, {}, SS_OWNERDRAW | SS_NOTIFY, 0, scale(design::kImage2), kImage2Id, nullptr);

    for (HWND control : {Label11, Image2}) {
        RECT box {};
        GetWindowRect(control, &box);
        MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&box), 2);
        rightAnchored_.emplace_back(control, client.right - box.right);
    }
}

HWND Tfrm_autoinc_fixer::CreateControl(const wchar_t* className, const std::string& text, DWORD style,
                                       DWORD exStyle, const RECT& box, int id, HFONT font)
{
    const std::wstring wide = os::win32::Wide(text);
    HWND control = CreateWindowExW(exStyle, className, wide.c_str(), WS_CHILD | WS_VISIBLE | style, box.left,
                                   box.top, box.right - box.left, box.bottom - box.top, handle_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), application_.Instance(),
                                   nullptr);
    if (!control)
        throw os::win32::LastError();
    if (font)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Labels take the size of their text and keep their left and top edges.
HWND Tfrm_autoinc_fixer::CreateLabel(const std::string& text, const design::Box& box, int id, HFONT font,
                                     DWORD notify)
{
    const RECT designBox = fonts_.Scale()(box);
    const SIZE size = TextSize(font, os::win32::Wide(text));
    return CreateControl(WC_STATICW, text, SS_LEFTNOWORDWRAP | SS_NOPREFIX | notify, 0,
                         {designBox.left, designBox.top, designBox.left + size.cx, designBox.top + size.cy}, id,
                         font);
}

void Tfrm_autoinc_fixer::OnCommand(int id, int code)
{
    switch (id) {
    case kButton3Id:
        if (code == BN_CLICKED) {
            Button3Click(Button3);
        } else if (code == BN_SETFOCUS || code == BN_KILLFOCUS) {
            // The focused button is the default one, which Return presses.
            SendMessageW(Button3, BM_SETSTYLE, code == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
        break;
    case kLabel3Id:
        if (code == STN_CLICKED)
            Label3Click(Label3);
        break;
    case kImage2Id:
        if (code == STN_CLICKED)
            Image2Click(Image2);
        break;
    }
}

LRESULT Tfrm_autoinc_fixer::OnStaticColour(HDC dc, HWND control)
{
    // Under high contrast the design's colours would be unreadable: the
    // system's stand instead, the link in its colour for links. Asked at each
    // paint, so that switching it on or off takes effect at once.
    HIGHCONTRASTW contrast {};
    contrast.cbSize = sizeof contrast;
    const bool highContrast = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0)
                              && (contrast.dwFlags & HCF_HIGHCONTRASTON);
    if (control == Edit1 && !highContrast) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, Rgb(design::kEdit1Colour));
        return reinterpret_cast<LRESULT>(edit1Brush_.get());
    }
    COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
    if (control == Label1 && !highContrast)
        textColour = Rgb(design::kHeadingColour);
    else if (control == Label3)
        textColour = highContrast ? GetSysColor(COLOR_HOTLIGHT) : Rgb(design::kLinkColour);
    SetTextColor(dc, textColour);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

bool Tfrm_autoinc_fixer::OnSetCursor(HWND control, int hitTest)
{
    if (hitTest != HTCLIENT || (control != Label3 && control != Image2))
        return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}

// The pictures, drawn at their own size from the box's top-left corner; their
// transparent parts and the rest of the box show the window's background.
void Tfrm_autoinc_fixer::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (item.hwndItem == Image1)
        DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, icon_.get(), 0, 0, 0, nullptr, DI_NORMAL);
    else if (item.hwndItem == Image2)
        donation_.Draw(item.hDC, item.rcItem.left, item.rcItem.top);
}

// Only a maximised start changes the client area: the appeal and the donation
// picture keep their distance to the right edge, and the status bar spans the
// bottom.
void Tfrm_autoinc_fixer::OnSize(int clientWidth, int clientHeight)
{
    if (!StatusBar1)
        return;  // still being built
    for (auto [control, distance] : rightAnchored_) {
        RECT box {};
        GetWindowRect(control, &box);
        MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&box), 2);
        SetWindowPos(control, nullptr, clientWidth - distance - (box.right - box.left), box.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int barHeight = fonts_.Scale()(design::kStatusBarHeight);
    SetWindowPos(StatusBar1, nullptr, 0, clientHeight - barHeight, clientWidth, barHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The focus comes back to where it was when the window was last left; the
// first time, it goes to the first control in the tab order, the list.
void Tfrm_autoinc_fixer::OnActivate(bool active, bool minimized)
{
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus))
            focus_ = focus;
        return;
    }
    if (!minimized)
        SetFocus(focus_ && IsWindow(focus_) ? focus_ : list);
}

}  // namespace ordwell
