#pragma once

#include "app/win32/HeldRedraw.h"
#include "repair/ScanRepair.h"

#include <windows.h>

namespace ordwell {

// The scan's rows in the result list: the file name as the item's caption,
// the result as its first sub-item. The list draws them all at once when the
// scan ends, or when a modal window shows before.
class ListViewRows : public RowSink {
public:
    explicit ListViewRows(HWND list) : list_(list), held_(list) {}

    void AddRow(const std::string& fileName) override;
    void SetResult(ScanResult result) override;

private:
    HWND list_;
    HeldRedraw held_;
    int last_ = -1;
};

}  // namespace ordwell
