// The launcher program: one window, run modally; the program ends when it
// closes.
#include <cstdio>
#include <cstring>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "Hq7Dlg.h"
#include "LauncherLayout.h"
#include "hq/Paths.h"
#include "hq/RecPlayFile.h"
#include "hq/UnitBoard.h"
#include "hq/ui/StartUp.h"
#include "hq/ui/Screens.h"
#include "hq/ui/StartProgram.h"

#ifndef HQ_SUPPORT_URL
#define HQ_SUPPORT_URL ""
#endif

namespace {

bool OpenPage(const std::string& address) {
    wxLogNull quiet;  // the window says so itself when no browser starts
    return wxLaunchDefaultBrowser(wxString::FromUTF8(address));
}

}  // namespace

class CHq7App : public wxApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary("Hq7");
        for (int i = 1; i < argc; ++i) {
            // Used by the window test: open, report, close.
            if (argv[i] == "--close-after-start") closeAfterStart_ = true;
        }
        return true;
    }

    int OnRun() override {
        CUnitBoard board;
        // The sibling programs sit beside the launcher; the FPGA image is
        // installation data (the launcher's folder, then the data folder),
        // or the emulated unit's own placeholder.
        CHq7Dlg dlg(board, hq::ExecutableFolder(), hq::RecPlayFpgaPath(board.Driver()),
                    HQ_SUPPORT_URL, {&hq::ui::StartProgram, &OpenPage, nullptr});
        // Closes the window once it is in its place: laid out, and still for
        // 100 ms, as a window manager may move a new window more than once.
        wxTimer closer;
        wxPoint last;
        int still = 0, ticks = 0;
        closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const wxPoint pos = dlg.GetPosition();
            still = (dlg.IsShownOnScreen() && hq::ui::IsLaidOut(&dlg) && pos == last) ? still + 1 : 0;
            last = pos;
            if (still < 5 && ++ticks < 150) return;
            closer.Stop();
            std::printf("Hq7 Launcher shown at %d,%d; FPGA load result %d\n", pos.x, pos.y, dlg.fpgaResult);
            std::fflush(stdout);
            dlg.EndModal(wxID_OK);
        });
        if (closeAfterStart_) {
            dlg.Bind(wxEVT_SHOW, [&closer](wxShowEvent& e) {
                e.Skip();
                if (e.IsShown()) closer.Start(20);
            });
        }
        dlg.ShowModal();
        return 0;
    }

private:
    bool closeAfterStart_ = false;
};

wxIMPLEMENT_APP(CHq7App);
