#include "tests/support/SystemText.h"

namespace ordwell::test {

std::string SystemText(SystemRefusal refusal)
{
    switch (refusal) {
    case SystemRefusal::NoSuchFile: return "No such file or directory";
    case SystemRefusal::Busy: return "Device or resource busy";
    }
    return {};
}

}  // namespace ordwell::test
