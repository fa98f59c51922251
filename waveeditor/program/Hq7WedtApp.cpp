// The wave editor program: one window on the voice named on the command
// line (or an empty one); the program ends when the window closes.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "WedtProgram.h"
#include "hq/ui/StartUp.h"

class CHq7WedtApp : public wxApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary("Hq7Wedt");
        std::vector<std::string> files;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i].utf8_string();
            // Used by the window test: start, report, close.
            if (arg == "--close-after-start")
                closeAfterStart_ = true;
            else
                files.push_back(arg);
        }
        program_ = std::make_unique<hq::wedt::CWedtProgram>();
        if (!program_->Start(files)) {
            program_.reset();
            return false;
        }
        if (closeAfterStart_) {
            program_->Frame()->CallAfter([this] {
                if (program_->Closed()) return;
                const auto panes = program_->StatusTexts();
                std::printf("Hq7Wedt started: %s, %d samples at %d Hz%s\n", program_->Doc().title.c_str(),
                            program_->Doc().countL, program_->Doc().fs, panes.empty() ? "" : "");
                std::fflush(stdout);
                program_->Frame()->Close(true);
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
