#pragma once

// What the buttons that end a dialog say, in every dialog of the program:
// the folder browser's and the password dialog's.
namespace ordwell::text {

inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";

}  // namespace ordwell::text
