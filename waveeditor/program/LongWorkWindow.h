// Runs the long part of an operation (see hq/wedt/LongWork.h) on a worker
// thread while the main window stays alive: the wait cursor shows, the
// windows take no input, paints and timers go on, and after a moment a
// small progress window tells how far the work has come.  The call returns
// when the work has ended, so the operation goes on exactly as before.
#pragma once

#include <functional>
#include <string>

#include <wx/weakref.h>
#include <wx/window.h>

#include "hq/wedt/LongWork.h"

namespace hq::wedt {

class CLongWorkWindow {
public:
    explicit CLongWorkWindow(wxWindow* owner) : owner_(owner) {}

    // Runs `work` titled `what`.  Work asked for while other work runs, or
    // from another thread, runs at once.
    void Run(const std::string& what, const LongWork& work);
    bool Running() const { return running_; }

    // Called with true before the work starts and false after it ended (the
    // view keeps its picture meanwhile instead of reading the data).
    std::function<void(bool)> onRunning;

private:
    wxWeakRef<wxWindow> owner_;
    bool running_ = false;
};

}  // namespace hq::wedt
