#pragma once

#include "os/FileIdentity.h"

namespace ordwell {

// Which file a handle refers to, whatever name it was opened by.
using os::FileIdentity;

}  // namespace ordwell
