#include "platform/SystemError.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace ordwell {

std::string SystemErrorText(int error)
{
    std::string text = std::generic_category().message(error);
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.' && last != 0x7F)
            break;
        text.pop_back();
    }
    return text;
}

std::string ExpandFileName(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty())
        absolute = path;
    return absolute.lexically_normal().native();
}

}  // namespace ordwell
