// Create > ROM File: from the worksheet in memory and its chip, the files
// that program the voice ROM.  The command lays the ROM out, checks the
// worksheet, asks for the noise reduction, the HEX file name and the ROM
// size, lets the family's image builder make the image, pads it with the
// blank byte to whole ROM units, cuts it into one Intel HEX file per unit,
// keeps the binary image when asked to, and writes the information file and,
// for RomFamily 13 and 19, the control table.
//
// Every dialog reaches the user through MakeRomUi; messages go through the
// UserPrompt and the progress dialog through the Progress.  No file of the
// user's is replaced before its new content is complete, and one Create
// ROM File at a time replaces the files of a folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hq/FileSet.h"
#include "hq/romf/EncodeVoice.h"
#include "hq/romf/EncoderMessages.h"  // kMsgOversized
#include "hq/romf/ImageBuilder.h"
#include "hq/Prompt.h"
#include "hq/romf/WorksheetChecks.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

// The dialogs and window states of the command, provided by the program.
class MakeRomUi {
public:
    virtual ~MakeRomUi() = default;

    // The "Granular Noise Reduction" dialog in its global form, started with
    // the current settings (frequency as a whole number of Hz).  False =
    // Cancel; OK returns the four values.
    virtual bool AskNoiseReduction(int32_t& enabled, int32_t& global, int32_t& frequency, double& level) = 0;

    // The save dialog "Make ROM File" (default extension "hex", no initial
    // name, filter "HEX file (*.hex) | *.hex ||", read-only box hidden),
    // starting in initialFolder; it never gives a name with wildcard
    // characters.  False = Cancel.
    virtual bool ChooseHexFile(const std::string& initialFolder, std::string& chosenPath) = 0;

    // The "ROM Size" dialog: sizes whose flag is false are disabled;
    // selection comes in as the first available size and goes out as the
    // chosen one.  False = Cancel.
    virtual bool ChooseRomSize(const std::array<bool, kRomSizeCount>& available, int32_t& selection) = 0;

    // The worksheet view's busy mark.
    virtual void SetBusy(bool /*busy*/) {}
    // Lines were changed by the command (identical voices shared, lines
    // made sequences): mark the document modified and repaint.
    virtual void LinesChanged() {}
    // Runs a slow part of the command (the silence check, the image build)
    // to its end; the program runs it off the window thread with the wait
    // cursor while the progress dialog "Create ROM File(s)" shows what the
    // command's Progress says.  Such work reaches the user through the
    // prompt, the noise-reduction question and the Progress only.
    virtual void RunLongWork(const std::function<void()>& work) { work(); }
};

// Message texts of the command.
inline constexpr const char* kMsgRomFilesDone = "End of creating ROM files.";
inline constexpr const char* kMsgOversized16 = "Oversized data error. (ZN9177 Memory Area)";
inline constexpr const char* kMsgTooManyHexFiles = "Too many HEX files error.";
inline constexpr const char* kMsgSilenceAtSequenceEnd = "Unable to start or end with silence in edit Rom.";
inline constexpr const char* kMsgNoRomData = "There is no voice data for the ROM files.";
inline constexpr const char* kMsgNoBuilder = "ROM files cannot be created for this device.";

enum class MakeRomOutcome {
    Done,      // every file written and "End of creating ROM files." shown
    Stopped,   // a check, a question or a failure ended the command (its message was shown)
};

class MakeRomFile {
public:
    // ask: the per-voice noise-reduction question of the encoder (may be
    // null: the settings are kept for every voice).
    MakeRomFile(WorksheetDocument& doc, UserPrompt& prompt, MakeRomUi& ui, Progress& progress,
                NoiseReductionAsk* ask = nullptr);

    // The builders to use (default: every builder of the suite).
    void SetBuilderTable(const BuilderTable& table) { table_ = &table; }
    // Folder for the command's own intermediate files (the image while it is
    // built, the RomFamily 13 and 19 unpadded copy "TmpBinary.bin");
    // default: the program's per-process folder.
    void SetWorkFolder(const std::filesystem::path& folder) { workFolder_ = folder; }

    // Runs the whole command; every outcome has been shown to the user.
    MakeRomOutcome Run();

private:
    MakeRomOutcome Stop(const std::string& message);
    bool CheckWorksheet();
    bool ChooseOutputs();
    // The output set, replaced together: the HEX files of the padded image,
    // (Binary Make) binaryImage as name + ".BIN" (the image before its fill
    // for families 13 and 19, else the padded image), the information file
    // and, for families 13 and 19, the control table.  False after "File
    // open error." or "File write error.": no file replaced, unless the
    // system refused a rename or a removal once the renames had begun (the
    // set's journal then stays, and the set is unfinished to its readers
    // until the next run into the folder finishes it).
    bool WriteOutputs(const std::vector<uint8_t>& image, const std::vector<uint8_t>& binaryImage);
    std::filesystem::path WorkFolder() const;

    WorksheetDocument& doc_;
    UserPrompt& prompt_;
    MakeRomUi& ui_;
    Progress& progress_;
    NoiseReductionAsk* ask_;
    const BuilderTable* table_;
    std::filesystem::path workFolder_;
    std::string base_;
    // The output folder's lock, with those of the folders its names lead
    // into, from the choice of the HEX file to the end of the command.
    std::optional<FileSetLock> lock_;
    // Journals of lost sets that this run's set replaces whole.
    std::vector<std::filesystem::path> superseded_;
};

}  // namespace hq
