#pragma once

namespace ordwell {

// How the process was asked to show its first window.
enum class ShowCommand { Normal, Maximized, Minimized };

// Each window's own: what its system says of the request.
ShowCommand StartupShowCommand();

}  // namespace ordwell
