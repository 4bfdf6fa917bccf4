#pragma once

#include <windows.h>

namespace ordwell {

// Holds a window's drawing while a command changes it many times over: a
// list view that draws itself at each row added spends most of a long scan
// doing so. Drawing comes back, with all that changed meanwhile, when the
// hold ends and for as long as a modal window shows in between, so that the
// user sees what they would have seen had the window drawn all along.
class HeldRedraw {
public:
    explicit HeldRedraw(HWND window);
    ~HeldRedraw();
    HeldRedraw(const HeldRedraw&) = delete;
    HeldRedraw& operator=(const HeldRedraw&) = delete;

private:
    friend class ModalShown;
    void Hold() const;
    void GiveBack() const;

    HWND window_;
    // The hold made before this one and still in force.
    HeldRedraw* outer_;
};

// Put around each modal window: every held window draws while it shows.
class ModalShown {
public:
    ModalShown();
    ~ModalShown();
    ModalShown(const ModalShown&) = delete;
    ModalShown& operator=(const ModalShown&) = delete;
};

}  // namespace ordwell
