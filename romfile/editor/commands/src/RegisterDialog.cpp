// The Register dialog's logic: file information, the method list of the
// chip, reading the chosen voice or melody file, and the OK checks.
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <new>
#include <utility>

#include "hq/Bytes.h"
#include "hq/FileErrors.h"
#include "hq/InputFile.h"
#include "hq/romf/LineCommandMessages.h"
#include "hq/romf/LineDialogs.h"
#include "hq/romf/MelodyFiles.h"
#include "hq/MessageDetail.h"
#include "hq/romf/MethodSets.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {
namespace {

// Each byte goes through unsigned char before toupper, because passing a negative char value to
// toupper is undefined.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Formats one double into a 64-byte buffer; snprintf cuts longer output.
std::string Printf(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The voice values of a WAV or PCM file; false after "File read error.".
struct VoiceValues {
    std::int32_t fs = 0;
    std::int32_t samples = 0;
    std::int32_t stereo = 0;
};

bool ReadWavValues(const std::string& path, VoiceValues& v) {
    WaveInfo info;
    info.path = path;
    if (ProbeWaveQuiet(info) != WaveError::None) return false;
    v = {info.fs, info.sampleCount, info.stereo != 0 ? 1 : 0};
    return true;
}

bool ReadPcmValues(const std::string& path, VoiceValues& v) {
    CQuvoFile file;
    if (!file.ReadHeader(std::filesystem::path(path))) return false;
    // A sample count that does not fit a signed 32-bit int is treated as a failed read.
    if (file.sampleCount > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
    v = {file.fs, static_cast<std::int32_t>(file.sampleCount), file.stereo != 0 ? 1 : 0};
    return true;
}

// A ".MEL" melody file: 8-byte header whose first word holds the rate.
bool ReadMelValues(const std::string& path, VoiceValues& v, UserPrompt& prompt) {
    InputFile in{std::filesystem::path(path)};
    if (!in) {
        prompt.Error(FileErrorMessage(kRomFileErrors.open, path, FileAccess::Read));
        return false;
    }
    // The file length comes from seeking to the end and back before the header is read.
    in.seekg(0, std::ios::end);
    const std::int64_t length = static_cast<std::int64_t>(in.tellg());
    in.seekg(0, std::ios::beg);
    std::uint8_t head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A failed read, a file shorter than the 8-byte header, or a data part above INT32_MAX bytes
    // gives the read error.
    if (!in || length < 8 || length - 8 > std::numeric_limits<std::int32_t>::max()) {
        prompt.Error(FileErrorMessage(kRomFileErrors.read, path, FileAccess::Read));
        return false;
    }
    const std::uint32_t word = GetU32(head);
    // Samples are the bytes after the header: a 1008-byte file gives 1000.
    v.samples = static_cast<std::int32_t>(length - 8);
    // The rate is the first word divided by 100, truncated to 16 bits, then multiplied by 100. For
    // example, a word of 8050 gives 8000.
    v.fs = static_cast<std::uint16_t>(word / 100) * 100;
    v.stereo = 0;
    return true;
}

std::int32_t FileTimeOf(const std::string& path) {
    struct stat st {};
    // Returns 0 when stat fails; otherwise the modification time truncated to 32 bits.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::int32_t>(st.st_mtime);
}

bool FamilyPlaysStereo(std::int32_t romFamily) {
    // Only families 13, 17, 18 and 20 accept a stereo voice file.
    return romFamily == 13 || romFamily == 17 || romFamily == 18 || romFamily == 20;
}

// The title cut to 127 bytes without splitting a UTF-8 character.
std::string CutTitle(const std::string& text) {
    constexpr std::size_t kMax = 127;
    if (text.size() <= kMax) return text;
    std::size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// Shortest voice on RomFamily 20 by method.
std::int32_t MinimumSamples(std::int32_t method) {
    // Method 0 needs 80 samples, method 1 needs 40, and any other method needs 20.
    if (method == 0) return 80;
    if (method == 1) return 40;
    return 20;
}

}  // namespace

std::array<std::string, 4> RegisterFileInfo(const RegisterDialogData& data) {
    // With no file chosen, all four texts are empty.
    if (data.Path.empty()) return {};
    char size[48];
    std::snprintf(size, sizeof size, "Size : %d", data.Samples);
    // Fs is shown in kHz with three decimals: 8000 Hz shows as "Fs :  8.000 [kHz]".
    return {Printf("Fs : %6.3f [kHz]", data.Fs * 0.001),
            data.Stereo != 0 ? "S / M : Stereo" : "S / M : Monaural", size,
            Printf("Time : %7.3f [sec]", data.Seconds)};
}

// The list holds the methods OfferedMethods gives for the chip's ADPCM and PCM sets, and
// MethodOfItem maps each row back to its method number. The first row whose method equals
// data.Method is selected; if none matches and the list has rows, row 0 is selected.
MethodList FillMethodList(RegisterDialogData& data) {
    DeviceParams chip;
    chip.AdpcmSet = data.AdpcmSet;
    chip.PcmSet = data.PcmSet;
    MethodList list;
    data.MethodOfItem.clear();
    for (const std::uint32_t method : OfferedMethods(chip)) {
        data.MethodOfItem.push_back(static_cast<std::int32_t>(method));
        list.names.emplace_back(CodingMethodName(static_cast<CodingMethod>(method)));
        if (static_cast<std::int32_t>(method) == data.Method && list.selected < 0)
            list.selected = static_cast<int>(list.names.size()) - 1;
    }
    if (list.selected < 0 && !list.names.empty()) list.selected = 0;
    return list;
}

std::string AdditionalSilenceText(double ms) {
    // A value that is not finite shows as 0.0, and the padding of the width-6 field is trimmed, so
    // 6 gives "6.0".
    std::string text = Printf("%6.1f", std::isfinite(ms) ? ms : 0.0);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

namespace {

ChosenFile TakeRegisterFile(RegisterDialogData& data, const std::string& path, UserPrompt& prompt) {
    // The extension is compared upper case, so ".wav" counts as ".WAV". Any extension other than
    // WAV, PCM or MEL is read by ReadMelodyInfo and taken as mono at 8000.
    const std::string extension = Upper(ExtensionOf(path));
    const bool voice = extension == ".WAV" || extension == ".PCM";
    VoiceValues values;
    bool read = false;
    if (extension == ".WAV") {
        read = ReadWavValues(path, values);
    } else if (extension == ".PCM") {
        read = ReadPcmValues(path, values);
    } else if (extension == ".MEL") {
        read = ReadMelValues(path, values, prompt);
    } else {
        MelodyInfo info;
        read = ReadMelodyInfo(path, info, prompt);
        values = {8000, info.dataSize, 0};
    }
    // The chooser opens in this folder next time, whether the file could be
    // read or not.
    if (!read) {
        // The file, and why it cannot be taken where that can be told.
        const std::string why = extension == ".WAV" || extension == ".PCM" ? VoiceFileProblem(path, extension == ".WAV")
                                                                           : FileProblem(path, FileAccess::Read);
        prompt.Error(WithDetail(kRomFileErrors.read, PathAndProblem(path, why)));
        data.Folder = FolderOf(path);
        return ChosenFile::Failed;
    }
    // A stereo file refused here leaves the data as it was, folder included.
    if (voice && values.stereo != 0 && !FamilyPlaysStereo(data.RomFamily)) {
        prompt.Error(romf::kStereoNotForDevice);
        return ChosenFile::Refused;
    }
    data.Path = path;
    data.Name = StemOf(path);
    data.Fs = values.fs;
    data.Samples = values.samples;
    data.FileTime = FileTimeOf(path);
    data.Folder = FolderOf(path);
    if (voice) {
        data.Stereo = values.stereo;
        // Seconds are samples over rate: 16000 samples at 8000 give 2.0. A rate of 0 gives 0
        // seconds.
        data.Seconds = values.fs != 0 ? static_cast<double>(values.samples) / values.fs : 0.0;
        // A melody line switched to a voice file needs a voice method.
        if (data.Method == kMelodyMethod) data.Method = -1;
        return ChosenFile::Voice;
    }
    // A melody file is mono, has no time in seconds and takes the melody method.
    data.Stereo = 0;
    data.Seconds = 0.0;
    data.Method = kMelodyMethod;
    return ChosenFile::Melody;
}

}  // namespace

ChosenFile ChooseRegisterFile(RegisterDialogData& data, const std::string& path, UserPrompt& prompt) {
    // Taken into a copy, so that memory running out leaves the dialog's
    // members as they were.
    try {
        RegisterDialogData chosen = data;
        const ChosenFile result = TakeRegisterFile(chosen, path, prompt);
        // The copy is kept whatever the result, so a failed read still moves the chooser's folder.
        data = std::move(chosen);
        return result;
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(romf::kInsufficientMemory, path));
        return ChosenFile::Failed;
    }
}

// The checks run in order, and the first one that fails shows its message and returns false.
// Phrase, title and method are written to data before the silence and size checks, so they stay
// changed even when one of those later checks refuses.
bool AcceptRegister(RegisterDialogData& data, const RegisterInputs& inputs, UserPrompt& prompt) {
    if (data.Path.empty()) {
        prompt.Error(romf::kUnselectedVoiceFile);
        return false;
    }
    if (inputs.phrase.find_first_not_of(" \t") == std::string::npos) {
        prompt.Error(romf::kUndefinedPhrase);
        return false;
    }
    std::int64_t phrase = 0;
    // The phrase is read as hex. With FirstNumber 1 and MaxPhrase 0x100, "FF" is accepted and
    // "100" is refused.
    if (!ParseHexNumber(inputs.phrase, phrase) || phrase < data.FirstNumber || phrase > data.MaxPhrase - 1) {
        prompt.Error(romf::kIllegalPhrase);
        return false;
    }
    data.Phrase = static_cast<std::int32_t>(phrase);
    data.Title = CutTitle(inputs.title);
    // The method changes only while its list is enabled and the row is valid; otherwise the
    // earlier method, possibly -1, stays.
    if (inputs.methodEnabled && inputs.methodItem >= 0 &&
        inputs.methodItem < static_cast<int>(data.MethodOfItem.size()))
        data.Method = data.MethodOfItem[static_cast<std::size_t>(inputs.methodItem)];
    // A blank silence field keeps the earlier value. Text that strtod cannot read gives 0 and is
    // refused. A NaN fails the negated range test, so only 6 to 3072 ms passes.
    if (inputs.silence.find_first_not_of(" \t") != std::string::npos) {
        const double ms = std::strtod(inputs.silence.c_str(), nullptr);
        if (!(ms >= 6.0 && ms <= 3072.0)) {
            prompt.Error(romf::kIllegalAdditionalSilence);
            return false;
        }
        data.AdditionalSilenceMs = ms;
    }
    // On family 20 a voice shorter than its method's minimum is refused, and the message is
    // formatted with that minimum.
    if (data.RomFamily == 20) {
        const std::int32_t minimum = MinimumSamples(data.Method);
        if (data.Samples < minimum) {
            char text[96];
            std::snprintf(text, sizeof text, romf::kInsufficientDataSize, minimum);
            prompt.Error(text);
            return false;
        }
    }
    return true;
}

}  // namespace hq
