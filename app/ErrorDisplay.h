#pragma once

#include <exception>
#include <string>

namespace ordwell {

// The text the error box shows for a failure's message: a full stop is added
// unless the message is empty or already ends in "." or a character below it.
std::string ErrorBoxText(std::string message);

// Shows the failure in a modal box captioned with the application title, or
// nothing for EAbort. Returns when the box is dismissed, with the active window
// and the focus back where they were.
void ShowException(std::exception_ptr failure) noexcept;

}  // namespace ordwell
