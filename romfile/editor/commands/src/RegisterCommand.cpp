// Register: a voice or melody file on a line through the Register dialog,
// or a new length for a silence or beep line through their dialogs.
#include <cmath>

#include "LineTable.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/LineCommandMessages.h"
#include "hq/romf/LineCommands.h"

namespace hq {

using lines::Used;

// Register opens a dialog chosen by the first selected line, used or not. A used silence line gets
// the silence dialog and a used beep line the beep dialog. Anything else, a blank line or a voice
// or melody line, gets the Register dialog. With nothing selected it returns an empty outcome.
CommandOutcome WorksheetLineCommands::Register() {
    const auto first = lines::FirstSelected(doc_.Lines);
    if (!first) return {};
    const WorksheetLine& l = doc_.Lines[*first];
    if (Used(l) && l.kind == LineKind::Silence) return RegisterSilence(*first);
    if (Used(l) && l.kind == LineKind::Beep) return RegisterBeep(*first);
    return RegisterVoice(*first);
}

CommandOutcome WorksheetLineCommands::RegisterSilence(std::size_t i) {
    const std::int32_t family = doc_.Device.RomFamily;
    const WorksheetLine& l = doc_.Lines[i];
    SilenceDialogData data;
    data.DeviceIndex = doc_.Device.DeviceIndex;
    data.RomFamily = family;
    data.SilenceUnitMs = doc_.Device.SilenceUnitMs;
    data.Seconds = l.seconds;
    data.Code = l.attribute[5];
    // Only family 8 keeps a channel, in attribute[0], so other families open the dialog with
    // channel 0.
    data.Channel = family == 8 ? l.attribute[0] : 0;
    // Cancel returns before PushUndo, so a cancelled dialog leaves no undo step and no change.
    if (!dialogs_.RunSilence(data)) return {};
    PushUndo(doc_, undo_, WorksheetUndoKind::Register);
    WorksheetLine& line = doc_.Lines[i];
    // SilenceInSeconds(family) picks the field that holds the length: seconds, or a code in
    // attribute[5]; the other field is left as it was.
    if (SilenceInSeconds(family)) line.seconds = data.Seconds;
    else line.attribute[5] = data.Code;
    if (family == 8) line.attribute[0] = data.Channel;
    lines::SelectAlone(doc_.Lines, i);
    return Finish();
}

CommandOutcome WorksheetLineCommands::RegisterBeep(std::size_t i) {
    const std::int32_t family = doc_.Device.RomFamily;
    const WorksheetLine& l = doc_.Lines[i];
    BeepDialogData data;
    data.DeviceIndex = doc_.Device.DeviceIndex;
    data.RomFamily = family;
    data.SilenceUnitMs = doc_.Device.SilenceUnitMs;
    // Families 8 and 15 keep beep values in different attribute slots. Family 8 uses [4] for
    // frequency, [5] for code and [3] for level. Family 15 uses [1] for frequency and [0] for
    // type. Other families open the dialog with its defaults and write nothing back.
    if (family == 8) {
        data.Frequency = l.attribute[4];
        data.Code = l.attribute[5];
        data.Level = l.attribute[3];
    } else if (family == 15) {
        data.Frequency = l.attribute[1];
        data.Type = l.attribute[0];
    }
    if (!dialogs_.RunBeep(data)) return {};
    PushUndo(doc_, undo_, WorksheetUndoKind::Register);
    WorksheetLine& line = doc_.Lines[i];
    if (family == 8) {
        line.attribute[4] = data.Frequency;
        line.attribute[5] = data.Code;
        line.attribute[3] = data.Level;
    } else if (family == 15) {
        line.attribute[1] = data.Frequency;
        line.attribute[0] = data.Type;
    }
    lines::SelectAlone(doc_.Lines, i);
    return Finish();
}

CommandOutcome WorksheetLineCommands::RegisterVoice(std::size_t i) {
    const DeviceParams& chip = doc_.Device;
    const std::int32_t family = chip.RomFamily;
    const WorksheetLine& l = doc_.Lines[i];
    const bool used = Used(l);

    RegisterDialogData data;
    data.DeviceIndex = chip.DeviceIndex;
    data.RomFamily = family;
    data.AdpcmSet = chip.AdpcmSet;
    data.PcmSet = chip.PcmSet;
    data.MaxPhrase = chip.MaxPhrase;
    data.FirstNumber = chip.FirstNumber;
    data.Folder = doc_.LastAccessFolder2;
    if (used) {
        data.Path = ReadText(l.path);
        data.Name = ReadText(l.name);
        data.Fs = l.samplingRate;
        data.Stereo = static_cast<std::int32_t>(l.stereo);
        data.Samples = l.sampleCount;
        data.Seconds = l.seconds;
        data.Method = static_cast<std::int32_t>(l.method);
        data.Title = ReadText(l.title);
        data.Phrase = l.phraseNumber;
        data.FileTime = l.fileTime;
        if (family == 8) {
            data.Channel = l.attribute[0];
            data.AutoLevelDown = l.attribute[1];
            data.Repeat = l.attribute[2];
            data.Level = l.attribute[3];
        }
        // Family 15 keeps the additional silence in attribute[1] as units of 1.5 ms, so 4 units
        // open the dialog as 6.0 ms.
        data.AdditionalSilenceMs = family == 15 ? l.attribute[1] * 1.5 : 0.0;
    } else {
        // Method -1 matches no entry of the method list, so FillMethodList selects its first row.
        data.Method = -1;
        data.AdditionalSilenceMs = 0.0;
        // A blank line is offered the next free phrase number.
        data.Phrase = NextFreePhrase(doc_);
    }

    // Where the line stands: in its own sequence, in the sequence around a
    // blank line, or outside any.
    bool inSequence = false;
    bool soleMember = false;
    ChainPosition position = ChainPosition::None;
    std::int32_t address = 0;
    std::uint32_t sequenceStereo = 0;
    // A used chained line keeps its position and user address. A Single member is its sequence's
    // only line, so its mono or stereo is not checked against the others below.
    if (used && l.chained != 0) {
        inSequence = true;
        soleMember = l.position == ChainPosition::Single;
        position = l.position;
        address = l.userAddress;
        sequenceStereo = l.stereo;
    } else if (used) {
        address = l.userAddress;
    } else {
        // A blank line between members of one sequence joins it as a middle member with that
        // sequence's address and stereo. A blank line elsewhere gets the next free user address.
        const lines::Slot slot = lines::SequenceSlotAt(doc_.Lines, i);
        if (slot.inSequence) {
            inSequence = true;
            position = ChainPosition::Middle;
            address = slot.userAddress;
            sequenceStereo = slot.stereo;
        } else {
            address = NextFreeUserAddress(doc_);
        }
    }

    if (!dialogs_.RunRegister(data)) return {};
    // Members of a sequence with more than one line must all be mono or all stereo. For example, a
    // stereo file chosen for a blank line between two mono members is refused after the dialog
    // closes, with no change and no undo step.
    if (inSequence && !soleMember && (data.Stereo != 0) != (sequenceStereo != 0)) {
        prompt_.Error(romf::kMonoStereoMix);
        return {};
    }

    PushUndo(doc_, undo_, WorksheetUndoKind::Register);
    WorksheetLine& line = doc_.Lines[i];
    // A blank line starts afresh: nothing of an earlier entry stays with it.
    if (!used) InitLine(line);
    line.used = 1;
    line.kind = LineKind::Voice;
    WriteText(line.path, data.Path);
    WriteText(line.name, data.Name);
    WriteText(line.title, data.Title);
    line.samplingRate = data.Fs;
    line.stereo = data.Stereo != 0 ? 1 : 0;
    line.sampleCount = data.Samples;
    line.seconds = data.Seconds;
    line.method = static_cast<CodingMethod>(data.Method);
    line.phraseNumber = data.Phrase;
    line.fileTime = data.FileTime;
    line.chained = inSequence ? 1 : 0;
    line.position = inSequence ? position : ChainPosition::None;
    line.userAddress = address;

    if (family == 8) {
        line.attribute[0] = data.Channel;
        line.attribute[1] = data.AutoLevelDown;
        line.attribute[2] = data.Repeat;
        line.attribute[3] = data.Level;
        // On family 8, a voice outside any sequence that has a nonzero channel, auto level down,
        // repeat or level becomes a Single sequence. Partition keeps such voices as Single too.
        const bool attributed = data.Channel != 0 || data.AutoLevelDown != 0 || data.Repeat != 0 || data.Level != 0;
        if (!inSequence && attributed) {
            line.chained = 1;
            line.position = ChainPosition::Single;
        }
    } else if (family == 15) {
        double ms = data.AdditionalSilenceMs;
        // Outside a sequence the silence is first rounded through its code and back. Inside one
        // the entered value is kept as it is. It is then stored in 1.5 ms units, truncated: 6.0 ms
        // becomes 4. A value that is not finite, is negative or is above 1e6 units stores 0.
        if (!inSequence) ms = SilenceCodeToLength(SilenceLengthToCode(ms));
        const double units = std::trunc(ms * 2.0 / 3.0);
        line.attribute[1] = std::isfinite(units) && units >= 0.0 && units <= 1.0e6 ? static_cast<std::int32_t>(units) : 0;
    } else if (family == 17) {
        line.singleFlag = 0;
    }

    lines::SelectAlone(doc_.Lines, i);
    // The folder the dialog ended in is remembered for the next Register.
    doc_.LastAccessFolder2 = data.Folder;
    return Finish();
}

}  // namespace hq
