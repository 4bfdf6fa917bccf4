#include "os/StandardStreams.h"

#include <iostream>

namespace ordwell::os {

// A terminal takes the bytes as they are.
std::ostream& StandardOutput()
{
    return std::cout;
}

std::ostream& StandardError()
{
    return std::cerr;
}

}  // namespace ordwell::os
