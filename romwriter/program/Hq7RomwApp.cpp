// Hq7Romw: the ROM writer control program.  One dialog, run modally; the
// program ends when it closes.
#include <memory>

#include <wx/app.h>
#include <wx/image.h>

#include "Hq7RomwDlg.h"
#include "hq/Paths.h"
#include "hq/RomSocket.h"
#include "hq/RomWriterSettings.h"
#include "hq/ui/StartUp.h"

class CHq7RomwApp : public hq::ui::SuiteApp {
public:
    bool OnInit() override {
        hq::ui::StartWindowLibrary(hq::romw::kProgramName);
        return true;
    }

    // The dialog is the program: however the user closes it (close box,
    // Quit, Escape), the program has ended normally, with status 0.
    int OnRun() override {
        const std::shared_ptr<hq::UnitDriver> driver = hq::DefaultUnitDriver();
        // The emulated unit gets its ROM socket; its contents are kept in the
        // user's folder between runs.
        hq::AttachRomSocket(driver, hq::UserFolder() / "EmulatedRom.bin");
        CHq7RomwDlg dialog(nullptr, driver);
        SetTopWindow(&dialog);
        dialog.CallAfter(&CHq7RomwDlg::ApplyStoredRomType);
        dialog.ShowModal();
        SetTopWindow(nullptr);
        return 0;
    }
};

wxIMPLEMENT_APP(CHq7RomwApp);
