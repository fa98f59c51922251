#include "hq/ui/StartProgram.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace hq::ui {

void StartProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    std::vector<const char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);
    wxLogNull quiet;  // no message box from wx when the start fails
    wxExecute(args.data(), wxEXEC_ASYNC);
}

}  // namespace hq::ui
