#pragma once

// Every text the folder browser shows, kept together so that wording is
// decided in one place; its buttons' are every dialog's (shell/ButtonTexts.h).
namespace ordwell::folder_browser_text {

inline constexpr char Caption[] = "Browse for Folder";
inline constexpr char Desktop[] = "Desktop";
inline constexpr char Home[] = "Home";
inline constexpr char FileSystem[] = "File System";
inline constexpr char Tree[] = "Folders";

}  // namespace ordwell::folder_browser_text
