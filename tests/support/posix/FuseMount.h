#pragma once

#include <string>

namespace ordwell::test {

// A folder served through FUSE (bindfs) at another folder, until the object
// goes: a file system on which this system cannot see who else uses a file.
class FuseMount {
public:
    // Throws std::runtime_error when this machine cannot mount one.
    FuseMount(const std::string& served, const std::string& at);
    ~FuseMount();
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

private:
    std::string at_;
};

}  // namespace ordwell::test
