#pragma once

#include <string>
#include <utility>
#include <vector>
#include <windows.h>

struct IAccPropServices;

namespace ordwell {

// Names that screen readers give to parts of the window that show no text
// of their own, set on the system's accessibility objects for them. Where
// the system cannot set them (Wine, today), nothing is named and the window
// works as before.
class ScreenReaderNames {
public:
    ScreenReaderNames();
    ~ScreenReaderNames();
    ScreenReaderNames(const ScreenReaderNames&) = delete;
    ScreenReaderNames& operator=(const ScreenReaderNames&) = delete;

    // The name of the window's client area (child 0, CHILDID_SELF) or of one
    // of its items (a header's columns count from 1).
    void Name(HWND window, LONG child, const std::string& name);
    // Takes every name back; called while the windows still exist.
    void Clear();

private:
    IAccPropServices* services_ = nullptr;
    std::vector<std::pair<HWND, LONG>> named_;
};

}  // namespace ordwell
