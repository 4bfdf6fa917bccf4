#pragma once

#include <string>

namespace ordwell::test {

// A file system of the kernel's own mounted at a folder, until the object
// goes: tmpfs, or an overlay of folders.
class KernelMount {
public:
    // Throws std::runtime_error when this machine lets no such mount be made.
    KernelMount(const std::string& type, const std::string& options, const std::string& at);
    ~KernelMount();
    KernelMount(const KernelMount&) = delete;
    KernelMount& operator=(const KernelMount&) = delete;

private:
    std::string at_;
};

}  // namespace ordwell::test
