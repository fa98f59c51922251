// Starting another program of the suite (the launcher's buttons, Call
// Editor): from an argument vector through wxExecute, never a shell.
#pragma once

#include <string>
#include <vector>

namespace hq::ui {

// Starts argv[0] with the rest as its arguments and does not wait for it.
// A failed start is not reported: the callers do not check it.
void StartProgram(const std::vector<std::string>& argv);

}  // namespace hq::ui
