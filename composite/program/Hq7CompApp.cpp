// The composite playback program Hq7Comp: one main window with the grid of
// a composite worksheet; a ".cmb" file named on the command line is opened
// as the document.
#include <cstdio>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "CompFrame.h"
#include "hq/Paths.h"
#include "hq/RecPlayFile.h"
#include "hq/comp/CompMessages.h"
#include "hq/ui/Profile.h"
#include "hq/ui/StartUp.h"

class CHq7CompApp : public wxApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary(hq::comp::kProgramName);
        std::string file;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i].utf8_string();
            // Used by the window test: open, report, close.
            if (arg == "--close-after-start") closeAfterStart_ = true;
            else if (file.empty()) file = arg;
        }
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
            const bool ok = frame->InitialUpdate();
            if (closeAfterStart_) {
                std::printf("Hq7Comp shown: %s; unit %s; columns on page 1: %d\n",
                            frame->GetTitle().utf8_string().c_str(), ok ? "ready" : "failed",
                            CountColumns(frame->Doc()));
                std::fflush(stdout);
                if (ok) frame->Close();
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
