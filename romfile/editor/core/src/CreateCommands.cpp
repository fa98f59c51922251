// Create menu: ROM File and Control ROM.
#include "hq/romf/Ctrl3522.h"
#include "hq/romf/Hq7RomfDoc.h"
#include "hq/romf/MakeRomFile.h"

namespace hq {

namespace {

// The program's dialogs for Create ROM File, with the document's busy mark
// and modified flag kept along.
class DocumentRomUi : public MakeRomUi {
public:
    // Every question goes to the program's own MakeRomUi; only SetBusy and LinesChanged also
    // update the document.
    DocumentRomUi(CHq7RomfDoc& doc, MakeRomUi& ui) : doc_(doc), ui_(ui) {}
    bool AskNoiseReduction(int32_t& enabled, int32_t& global, int32_t& frequency, double& level) override {
        return ui_.AskNoiseReduction(enabled, global, frequency, level);
    }
    bool ChooseHexFile(const std::string& folder, std::string& chosen) override {
        return ui_.ChooseHexFile(folder, chosen);
    }
    bool ChooseRomSize(const std::array<bool, kRomSizeCount>& available, int32_t& selection) override {
        return ui_.ChooseRomSize(available, selection);
    }
    void SetBusy(bool busy) override {
        // The document's Busy is set first, so CanRunCommand and CanCreateRomFile refuse other
        // commands while the ROM file is made.
        doc_.Busy = busy;
        ui_.SetBusy(busy);
    }
    void RunLongWork(const std::function<void()>& work) override { ui_.RunLongWork(work); }
    void LinesChanged() override {
        // Lines changed by the command mark the worksheet modified, which updates the title, and
        // redraw it before the program's own UI is told.
        doc_.SetModifiedFlag(true);
        doc_.NotifyChanged();
        ui_.LinesChanged();
    }

private:
    CHq7RomfDoc& doc_;
    MakeRomUi& ui_;
};

}  // namespace

void CHq7RomfDoc::OnCreateRomFile() {
    if (!CanCreateRomFile()) return;
    DocumentRomUi ui(*this, dialogs_.RomFileUi());
    MakeRomFile command(doc_, prompt_, ui, dialogs_.RomFileProgress(), dialogs_.VoiceNoiseReduction());
    command.Run();
    // Busy is cleared after Run however it ended, so a run that returned with busy still set does
    // not lock out later commands.
    Busy = false;
    NotifyChanged();
}

void CHq7RomfDoc::OnCreateControlRom() {
    if (!CanRunCommand()) return;
    const std::filesystem::path folder =
        options_.controlRomFolder.empty() ? CCtrl3522::DefaultProgramFolder() : options_.controlRomFolder;
    CCtrl3522 generator(prompt_, dialogs_.InformationFileChooser(), folder);
    // The work refers to the local generator, so RunControlRomWork must finish it before
    // returning.
    dialogs_.RunControlRomWork([&] { generator.Generate(); });
}

}  // namespace hq
