// The dialogs of the worksheet line commands as data and checks: the
// Register dialog, the Add No and Input No dialogs, and the Insert Silence
// and Insert Beep dialogs.  The commands fill a data record, run the dialog
// through LineDialogs and read the record back after OK; the window layer
// shows the record in its controls and calls the Accept... check of its
// dialog on OK, which keeps the dialog open (false) after its message.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hq/Prompt.h"

namespace hq {

// ---- Register dialog --------------------------------------------------------

struct RegisterDialogData {
    // Device parameters of the current chip.
    std::int32_t DeviceIndex = 0;
    std::int32_t RomFamily = 0;
    std::int32_t AdpcmSet = 0;
    std::int32_t PcmSet = 0;
    std::int32_t MaxPhrase = 0;
    std::int32_t FirstNumber = 0;

    std::string Title;   // at most 127 bytes are kept
    std::string Path;    // chosen voice file; empty = none chosen
    std::string Name;    // file name without folder and extension
    std::int32_t Fs = 0;
    std::int32_t Stereo = 0;
    std::int32_t Samples = 0;
    double Seconds = 0.0;  // Samples / Fs (0 when Fs is 0)
    std::int32_t Method = -1;  // CodingMethod; -1 = none yet
    // CodingMethod of each item of the method list, by item index.
    std::vector<std::int32_t> MethodOfItem;
    double AdditionalSilenceMs = 6.0;  // RomFamily 15
    // RomFamily 8: CH1/CH2; Disable/Enable; 1, 2, 4, Endless; 1.0 .. 0.125.
    std::int32_t Channel = 0;
    std::int32_t AutoLevelDown = 0;
    std::int32_t Repeat = 0;
    std::int32_t Level = 0;
    std::int32_t Phrase = 0;
    std::int32_t FileTime = 0;  // modification time of the chosen file
    std::string Folder;         // where the file chooser opens
};

inline constexpr std::string_view kVoiceFileFilter = "Voice Files (*.wav;*.pcm)|*.wav;*.pcm";
inline constexpr std::string_view kVoiceFileTitle = "Select Voice File...";
inline constexpr std::int32_t kMelodyMethod = 10;

// "[%X - %X]" of first and limit - 1 (the range labels of the hexadecimal
// number fields).
std::string HexRangeText(std::int32_t first, std::int32_t limit);

// The four file-information lines ("Fs : ..." ... "Time : ..."); all empty
// without a path.
std::array<std::string, 4> RegisterFileInfo(const RegisterDialogData& data);

// The method list for a non-melody voice: the names offered by the chip's
// AdpcmSet and PcmSet in their order (MethodOfItem is refilled) and the
// item to select: the one of Method, else the first (-1 when the list is
// empty).
struct MethodList {
    std::vector<std::string> names;
    int selected = -1;
};
MethodList FillMethodList(RegisterDialogData& data);

// The additional-silence text: "%6.1f" without its leading blanks.
std::string AdditionalSilenceText(double ms);

// Takes the chosen file into the dialog's members by its extension: WAV
// and PCM voice files, ".MEL" melody files (8-byte header), other melody
// files (5-byte header).  Shows the failure messages itself; memory that
// runs out is Failed after "Insufficient memory error." with the file and
// the system's reason.
enum class ChosenFile {
    Voice,    // a voice file: the method list is filled again and enabled
    Melody,   // a melody file: Method is Melody, the method list disabled
    Refused,  // a stereo file on a chip that plays none: nothing changed
    Failed,   // unreadable: Path and the file values stayed as they were
};
ChosenFile ChooseRegisterFile(RegisterDialogData& data, const std::string& path, UserPrompt& prompt);

// What the dialog's controls hold when OK is pressed.
struct RegisterInputs {
    std::string phrase;        // hexadecimal phrase number
    std::string title;
    bool methodEnabled = true;  // the method list is enabled
    int methodItem = -1;        // its selected item
    std::string silence;        // additional silence (empty: not given)
};
// The OK checks in order: a chosen file, the phrase number and its range,
// the title, the method, the additional silence (6 .. 3072 ms) and on
// RomFamily 20 the shortest voice of the method.  False after the message.
bool AcceptRegister(RegisterDialogData& data, const RegisterInputs& inputs, UserPrompt& prompt);

// ---- Add No and Input No dialogs --------------------------------------------

struct AddNoData {
    std::int32_t Mode = 0;  // 0 user numbers, 1 phrase numbers
    std::int32_t DeviceIndex = 0;
    std::int32_t Value = 1;
};
std::string AddNoCaption(std::int32_t mode);  // "Add User No." / "Add Phrase No."
// Decimal with a sign; empty or unreadable text gives 0.  Never refuses.
void AcceptAddNo(AddNoData& data, const std::string& text);

struct InputNoData {
    std::int32_t Mode = 0;  // 0 user address, 1 phrase number
    std::int32_t DeviceIndex = 0;
    std::int32_t Limit = 0;  // one above the largest valid value
    std::int32_t First = 0;  // smallest valid value
    std::int32_t Value = 0;
};
std::string InputNoCaption(std::int32_t mode);  // "Input User Address" / "Input Phrase No."
std::string InputNoLabel(std::int32_t mode);    // "User Address :" / "Phrase No."
// A hexadecimal value in [First, Limit - 1]; false after the message.
bool AcceptInputNo(InputNoData& data, const std::string& text, UserPrompt& prompt);

// Reads a whole hexadecimal number (blanks around it and a "0x" prefix
// allowed); false for empty text, any other character, or more than eight
// digits.
bool ParseHexNumber(std::string_view text, std::int64_t& value);

// ---- Insert Silence and Insert Beep dialogs ---------------------------------

struct SilenceDialogData {
    std::int32_t DeviceIndex = 0;
    std::int32_t RomFamily = 0;
    double SilenceUnitMs = 32.0;
    double Seconds = -1.0;  // RomFamily 17, 18, 20; below 0 = no length yet
    std::int32_t Code = -1;  // other families: length code 1..127
    std::int32_t Channel = 0;  // RomFamily 8: 0 CH1, 1 CH2
};
// True on the families that keep a silence length in seconds (17, 18, 20).
bool SilenceInSeconds(std::int32_t romFamily);
// The length shown when the dialog opens ("" = none yet).
std::string SilenceLengthText(const SilenceDialogData& data);
// The channel radios are enabled on RomFamily 8 only.
bool SilenceChannelEnabled(std::int32_t romFamily);
bool AcceptSilence(SilenceDialogData& data, const std::string& lengthText, UserPrompt& prompt);

struct BeepDialogData {
    std::int32_t DeviceIndex = 0;
    std::int32_t RomFamily = 0;
    double SilenceUnitMs = 32.0;
    std::int32_t Frequency = 0;  // item index
    std::int32_t Type = 0;       // item index (RomFamily 15)
    std::int32_t Code = 0;       // length code (RomFamily 8)
    std::int32_t Level = 0;      // item index (RomFamily 8)
};
// The items of the three lists (empty where the family has none).
std::vector<std::string> BeepFrequencyItems(std::int32_t romFamily);
std::vector<std::string> BeepTypeItems(std::int32_t romFamily);
std::vector<std::string> BeepLevelItems(std::int32_t romFamily);
// RomFamily 8: "%10.3f" of Code x SilenceUnitMs, "" for code 0.
std::string BeepLengthText(const BeepDialogData& data);
// The selections and the length as the controls hold them.
bool AcceptBeep(BeepDialogData& data, int frequencyItem, int typeItem, const std::string& lengthText,
                int levelItem, UserPrompt& prompt);

// ---- The dialogs as the commands run them -----------------------------------

// Each Run... shows its dialog modally with the record's values and
// returns true after OK (the record then holds the accepted values);
// false after Cancel.
class LineDialogs {
public:
    virtual ~LineDialogs() = default;
    virtual bool RunRegister(RegisterDialogData& data) = 0;
    virtual bool RunAddNo(AddNoData& data) = 0;
    virtual bool RunInputNo(InputNoData& data) = 0;
    virtual bool RunSilence(SilenceDialogData& data) = 0;
    virtual bool RunBeep(BeepDialogData& data) = 0;
};

}  // namespace hq
