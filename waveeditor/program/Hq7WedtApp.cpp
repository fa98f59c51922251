// The wave editor program: one window on the voice named on the command
// line (or an empty one); the program ends when the window closes.
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "WedtProgram.h"
#include "hq/ui/StartReport.h"
#include "hq/ui/StartUp.h"

class CHq7WedtApp : public hq::ui::SuiteApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary("Hq7Wedt");
        const std::vector<std::string> files = hq::ui::ProgramArguments(argv.GetArguments(), closeAfterStart_);
        program_ = std::make_unique<hq::wedt::CWedtProgram>();
        if (!program_->Start(files)) {
            program_.reset();
            return false;
        }
        if (closeAfterStart_) {
            hq::ui::ReportAndCloseWhenPlaced(
                program_->Frame(),
                [this] {
                    if (program_->Closed()) return std::string();
                    const CHq7WedtDoc& doc = program_->Doc();
                    return "Hq7Wedt started: " + doc.title + ", " + std::to_string(doc.countL) + " samples at " +
                           std::to_string(doc.fs) + " Hz";
                },
                [this] {
                    if (!program_->Closed()) program_->Frame()->Close(true);
                });
        }
        return true;
    }

    int OnExit() override {
        program_.reset();  // the document writes its settings
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<hq::wedt::CWedtProgram> program_;
    bool closeAfterStart_ = false;
};

wxIMPLEMENT_APP(CHq7WedtApp);
