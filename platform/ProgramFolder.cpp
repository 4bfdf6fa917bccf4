#include "platform/ProgramFolder.h"

#include <filesystem>

namespace ordwell {

std::string ProgramFolder()
{
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return program.parent_path().native() + "/";
}

}  // namespace ordwell
