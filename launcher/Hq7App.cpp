// The launcher program: one window, run modally; the program ends when it
// closes.
#include <string>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "Hq7Dlg.h"
#include "LauncherLayout.h"
#include "hq/Paths.h"
#include "hq/RecPlayFile.h"
#include "hq/UnitBoard.h"
#include "hq/ui/StartUp.h"
#include "hq/ui/StartProgram.h"
#include "hq/ui/StartReport.h"

namespace {

bool OpenPage(const std::string& address) {
    wxLogNull quiet;  // the window says so itself when no browser starts
    return wxLaunchDefaultBrowser(wxString::FromUTF8(address));
}

}  // namespace

class CHq7App : public hq::ui::SuiteApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary("Hq7");
        hq::ui::ProgramArguments(argv.GetArguments(), closeAfterStart_);
        return true;
    }

    int OnRun() override {
        CUnitBoard board;
        // The sibling programs sit beside the launcher; the FPGA image is
        // installation data (the launcher's folder, then the data folder),
        // or the emulated unit's own placeholder.
        CHq7Dlg dlg(board, hq::ExecutableFolder(), hq::RecPlayFpgaPath(board.Driver()),
                    HQ_SUPPORT_URL, {&hq::ui::StartProgram, &OpenPage, nullptr});
        if (closeAfterStart_) {
            hq::ui::ReportAndCloseWhenPlaced(
                &dlg,
                [&dlg] {
                    const wxPoint pos = dlg.GetPosition();
                    return "Hq7 Launcher shown at " + std::to_string(pos.x) + "," + std::to_string(pos.y) +
                           "; FPGA load result " + std::to_string(dlg.fpgaResult);
                },
                [&dlg] { dlg.EndModal(wxID_OK); });
        }
        dlg.ShowModal();
        return 0;
    }

private:
    bool closeAfterStart_ = false;
};

wxIMPLEMENT_APP(CHq7App);
