#pragma once

#include <QPalette>

namespace ordwell {

// Whether the desktop asks for high contrast. Qt on Linux has no setting for
// it; a high-contrast colour scheme (as set through qt6ct) shows in the
// palette instead: windows and buttons in black and white alone, the text of
// each the opposite of its background. Ordinary light and dark schemes use
// greys there.
bool IsHighContrast(const QPalette& palette);

}  // namespace ordwell
