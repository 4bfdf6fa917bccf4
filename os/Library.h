#pragma once

#include <cstdint>
#include <string>

namespace ordwell::os {

// A shared library loaded by its full path only (never through a search path),
// unloaded when the object goes.
class Library {
public:
    // Throws os::Error: NotFound when no file is there, Other when it will not
    // load.
    explicit Library(const std::string& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Null when the library exports no such symbol.
    void* Symbol(const char* name) const;

private:
    void* handle_;
};

}  // namespace ordwell::os
