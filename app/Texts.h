#pragma once

#include "repair/ScanRepair.h"
#include "shell/ButtonTexts.h"

// Every text that the windows show of their own, in one place: the Linux and
// the Windows window read them from here, the dialogs' buttons' from the
// shell's header, where the folder browser reads them too.
namespace ordwell::text {

inline constexpr char kPurpose[] = "Fix Key Violation errors on Paradox tables.";
inline constexpr char kAppeal[] = "We need your help.";
inline constexpr char kOpenDirectory[] = "Open Directory";
inline constexpr char kSelectDirectory[] = "Select Directory";

// What a screen reader calls the list's two columns, whose titles on the
// screen are empty, and the status bar.
inline constexpr char kNameColumn[] = "File name";
inline constexpr char kResultColumn[] = "Result";
inline constexpr char kStatusBar[] = "Status";

inline constexpr char kPasswordCaption[] = "Enter password";
// %1 stands for the table's file name.
inline constexpr char kPasswordPrompt[] = "Password for %1:";

// What a row of the list says of its table.
inline const char* ResultText(ScanResult result)
{
    switch (result) {
    case ScanResult::Ok: return "OK";
    case ScanResult::Fixed: return "FIXED: Table repaired";
    case ScanResult::Error: break;
    }
    return "ERROR: Unable to repair table";
}

}  // namespace ordwell::text
