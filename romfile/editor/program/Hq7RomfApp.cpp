// Hq7Romf, the ROM file editor: one worksheet in one main window.  A
// worksheet named on the command line is opened at start.
//
// Options for automated runs: --save-as=<path> saves the worksheet under
// that name once the window is up, and --close-after-start closes the
// window once it is in its place (after the save); with the latter,
// messages are printed instead of shown.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>

#include "Hq7RomfView.h"
#include "RomfMainFrame.h"
#include "WxRomfDialogs.h"
#include "hq/Paths.h"
#include "hq/UnitBoard.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/Profile.h"
#include "hq/ui/StartReport.h"
#include "hq/ui/StartUp.h"

namespace {

// Messages of an automated run: printed, each question answered with its
// default.
class PrintingPrompt : public hq::UserPrompt {
public:
    hq::MsgAnswer Show(const std::string& text, hq::MsgIcon, hq::MsgButtons buttons) override {
        std::printf("message: %s\n", text.c_str());
        std::fflush(stdout);
        switch (buttons) {
            case hq::MsgButtons::Ok:
            case hq::MsgButtons::OkCancel: return hq::MsgAnswer::Ok;
            default: return hq::MsgAnswer::Yes;
        }
    }
};

}  // namespace

class CHq7RomfApp : public hq::ui::SuiteApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary(hq::romf::kProgramName);

        std::string file;
        for (const std::string& arg : hq::ui::ProgramArguments(argv.GetArguments(), closeAfterStart_)) {
            if (arg.rfind("--save-as=", 0) == 0)
                saveAs_ = arg.substr(10);
            else if (file.empty())
                file = arg;
        }

        board_ = std::make_unique<CUnitBoard>();
        if (closeAfterStart_) prompt_ = std::make_unique<PrintingPrompt>();
        auto* frame = new CRomfMainFrame(*board_, settings_, prompt_.get());
        SetTopWindow(frame);
        // The window is up first, so that what opening the worksheet has to
        // say stands over it.
        frame->Show();
        if (!file.empty() && !frame->OpenFile(file, false)) {
            // The worksheet named on the command line could not be read (its
            // message was shown): the program ends.
            frame->Destroy();
            return false;
        }
        frame->CallAfter([this, frame] {
            frame->View()->InitialUpdate();
            AfterStart(*frame);
        });
        return true;
    }

    int OnExit() override {
        board_.reset();
        // This run's own folder (its undo folder is gone with the document).
        std::error_code ec;
        std::filesystem::remove(hq::ProcessFolder(hq::romf::kProgramName), ec);
        return wxApp::OnExit();
    }

private:
    void AfterStart(CRomfMainFrame& frame) {
        if (!saveAs_.empty()) {
            // The save chooser is answered with the path instead of shown.
            hq::ui::AnswerChoosers([this](const std::string&) { return std::optional(std::vector{saveAs_}); });
            const int saved = frame.Document().OnFileSaveAs();
            hq::ui::AnswerChoosers({});
            std::printf("saved: %d %s\n", saved, frame.Document().Doc().PathName.c_str());
            std::fflush(stdout);
        }
        if (closeAfterStart_)
            hq::ui::ReportAndCloseWhenPlaced(
                &frame, [&frame] { return "Hq7Romf shown: " + frame.GetTitle().utf8_string(); },
                [&frame] { frame.Close(); });
    }

    hq::ui::ProfileSettings settings_;
    std::unique_ptr<CUnitBoard> board_;
    std::unique_ptr<hq::UserPrompt> prompt_;
    bool closeAfterStart_ = false;
    std::string saveAs_;
};

wxIMPLEMENT_APP(CHq7RomfApp);
