#pragma once

#include <string>
#include <windows.h>
#include <winternl.h>

namespace ordwell::os::win32 {

// Opens the name inside the folder of this handle, never by a path that could
// lead elsewhere meanwhile: the system's relative open. The options are those
// of NtCreateFile (a directory or a file, a reparse point itself or what it
// leads to); the handle is synchronous, as CreateFileW's. Throws os::Error,
// NotRegularFile for a folder opened as a file.
// The disposition is NtCreateFile's too: FILE_OPEN an existing file,
// FILE_CREATE a new one.
HANDLE OpenWithin(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG sharing, ULONG options,
                  ULONG disposition = FILE_OPEN);

// Whether the open handle is a symbolic link or a junction itself: a reparse
// point that stands for another name.
bool IsNameSurrogate(HANDLE handle);

}  // namespace ordwell::os::win32
