// The composite playback program Hq7Comp: one main window with the grid of
// a composite worksheet; a ".cmb" file named on the command line is opened
// as the document.
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "CompFrame.h"
#include "hq/Paths.h"
#include "hq/RecPlayFile.h"
#include "hq/comp/CompMessages.h"
#include "hq/ui/Profile.h"
#include "hq/ui/StartReport.h"
#include "hq/ui/StartUp.h"

class CHq7CompApp : public hq::ui::SuiteApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary(hq::comp::kProgramName);
        const std::vector<std::string> args = hq::ui::ProgramArguments(argv.GetArguments(), closeAfterStart_);
        const std::string file = args.empty() ? std::string() : args.front();
        auto* frame = new CCompFrame(hq::RecPlayFpgaPath(*hq::DefaultUnitDriver()));
        SetTopWindow(frame);
        frame->Show();
        // The window is up before the worksheet opens, so that its questions
        // (a voice file that is not found) stand over it.  A file that
        // cannot be opened ends the program.
        if (!file.empty() && !frame->Doc().OpenDocument(file)) {
            frame->Destroy();
            return false;
        }
        frame->CallAfter([this, frame] {
            // A play typed before this turn came has set the unit up already.
            const bool ok = frame->UnitReady() || frame->InitialUpdate();
            if (closeAfterStart_) {
                hq::ui::ReportAndCloseWhenPlaced(
                    frame,
                    [frame, ok] {
                        return "Hq7Comp shown: " + frame->GetTitle().utf8_string() + "; unit " +
                               (ok ? "ready" : "failed") + "; columns on page 1: " +
                               std::to_string(CountColumns(frame->Doc()));
                    },
                    [frame, ok] {
                        if (ok) frame->Close();
                    });
            }
        });
        return true;
    }

private:
    static int CountColumns(const hq::CHq7CompDoc& doc) {
        int n = 0;
        for (int x = 0; x < hq::kCompColumns; ++x) n += doc.Count(0, x) > 0;
        return n;
    }
    bool closeAfterStart_ = false;
};

wxIMPLEMENT_APP(CHq7CompApp);
