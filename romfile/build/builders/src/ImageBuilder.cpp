/*
 * Shared machinery the family builders run on. RomImage is a growable byte buffer. ImageBuild is
 * the build context: it marks which voice lines carry data, counts progress, encodes voices and
 * reads their samples, and turns each failure into a message. The worksheet check compares the
 * lines against the chip. BuildRomImageInMemory finds the family's builder and runs that check;
 * RunBuilder then clears the image and rescans unique voices before calling the builder, and turns
 * running out of memory into an error message.
 */
#include "hq/romf/ImageBuilder.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <string_view>
#include <utility>

#include "hq/romf/DocHelpers.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/Format.h"
#include "hq/MessageDetail.h"
#include "hq/romf/MethodSets.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/romf/VoiceHelpers.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

std::string_view PathOf(const WorksheetLine& line) {
    // The path is a fixed character array; the view stops at the first NUL, or at the end of the
    // array when it holds none.
    std::size_t n = 0;
    while (n < line.path.size() && line.path[n] != '\0') ++n;
    return std::string_view(line.path.data(), n);
}

bool IsUsedVoice(const WorksheetLine& line) {
    return line.used != 0 && line.kind == LineKind::Voice;
}

std::string Hex(const char* format, int32_t value) {
    char text[96];
    // The value is passed as unsigned to match %X, so a negative number prints in two's-complement
    // form.
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

}  // namespace

void RomImage::AppendFill(uint8_t value, int64_t count) {
    // A non-positive count appends nothing, so FillTo an offset already passed leaves the image as
    // it is.
    if (count > 0) bytes.insert(bytes.end(), static_cast<std::size_t>(count), value);
}

void RomImage::FillTo(int64_t offset, uint8_t value) { AppendFill(value, offset - Size()); }

void RomImage::PutAt(int64_t offset, std::span<const uint8_t> data) {
    // Writing past the end grows the image with zeros, so a table entry can be placed before the
    // bytes in between exist.
    if (offset < 0) return;
    const auto end = static_cast<std::size_t>(offset) + data.size();
    if (bytes.size() < end) bytes.resize(end, 0);
    std::copy(data.begin(), data.end(), bytes.begin() + offset);
}

void RomImage::AppendBigEndian(uint32_t value, int width) {
    // Writes the low `width` bytes, high byte first: 0x1234 at width 3 gives 00 12 34.
    for (int i = width - 1; i >= 0; --i) Append(static_cast<uint8_t>(value >> (8 * i)));
}

int64_t UnitCeil(int64_t x, int64_t unitSize) {
    // Zero or negative x rounds to 0, and a non-positive unit leaves x unrounded; e.g. 300 with
    // unit 256 gives 512.
    if (x <= 0) return 0;
    if (unitSize <= 0) return x;
    return (x + unitSize - 1) / unitSize * unitSize;
}

ImageBuild::ImageBuild(WorksheetDocument& document, UserPrompt& userPrompt, Progress& progressSink,
                       NoiseReductionAsk* ask)
    : linePrompt_(userPrompt),
      doc(document),
      device(document.Device),
      prompt(linePrompt_),
      progress(progressSink),
      encoder(document, linePrompt_, ask) {
    // Scanning here lets ForEachUniqueVoice work at once; RunBuilder scans again before each
    // build.
    ScanUniqueVoices();
}

DetailPrompt::Scope ImageBuild::LineScope(const WorksheetLine& line) {
    return DetailPrompt::Scope(linePrompt_, WorksheetLineDetail(doc, line));
}

void ImageBuild::ScanUniqueVoices() {
    // The sharing rule of the layout: the first used voice line of each
    // (path, method) pair carries the data.
    std::set<std::pair<std::string_view, CodingMethod>> seen;
    // Progress restarts from zero with each scan.
    count_ = 0;
    unique_.assign(doc.Lines.size(), false);
    for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
        const WorksheetLine& line = doc.Lines[i];
        // insert reports true only for the first line of each (path, method) pair, so later
        // repeats are marked as sharing its data.
        if (IsUsedVoice(line)) unique_[i] = seen.insert({PathOf(line), line.method}).second;
    }
}

std::filesystem::path ImageBuild::TempBinaryPath() const {
    // An explicitly set path wins over the process folder.
    if (!tempBinaryPath.empty()) return tempBinaryPath;
    return ProcessFolder("Hq7Romf") / "TmpBinary.bin";
}

void ImageBuild::BlankFillToUnit(int64_t x) { image.FillTo(U(x), Blank()); }

bool ImageBuild::IsUniqueVoice(std::size_t index) const {
    // Indices past the scanned lines count as not unique.
    return index < unique_.size() && unique_[index];
}

bool ImageBuild::ForEachUniqueVoice(const std::function<bool(const WorksheetLine& line)>& write) {
    for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
        if (!unique_[i]) continue;
        // The scope lives through the write, so prompts raised inside it name this line. Progress
        // steps only after a successful write, and the first failure ends the walk.
        const auto named = LineScope(doc.Lines[i]);
        if (!write(doc.Lines[i])) return false;
        StepProgress();
    }
    return true;
}

void ImageBuild::StepProgress() {
    ++count_;
    progress.SetPos(count_);
}

bool ImageBuild::CodedBytes(const WorksheetLine& line, int64_t minBytes, std::vector<uint8_t>& out) {
    const auto named = LineScope(line);
    const std::string path(PathOf(line));
    // A zero from EncodeVoice counts as a conversion failure. A read-back shorter than minBytes is
    // reported as a read error, with the file-access problem when there is one.
    if (encoder.EncodeVoice(path, line.method) == 0) {
        prompt.Error(kMsgConvertError);
        return false;
    }
    if (!encoder.ReadCodedBack(path, line.method, out) ||
        static_cast<int64_t>(out.size()) < minBytes) {
        const std::string problem = FileProblem(path, FileAccess::Read);
        return VoiceReadFailed(path, problem.empty() ? "Its coded data are shorter than the worksheet line counts."
                                                     : problem);
    }
    return true;
}

bool ImageBuild::VoiceReadFailed(const std::string& path, std::string_view problem) {
    prompt.Error(WithDetail(kMsgFileReadError, PathAndProblem(path, problem)));
    return false;
}

bool ImageBuild::DataShorterThanLine(const WorksheetLine& line, std::size_t held, int64_t counted) {
    return VoiceReadFailed(std::string(PathOf(line)), Format("It holds %zu bytes of data; the worksheet line counts %lld.",
                                                             held, static_cast<long long>(counted)));
}

bool ImageBuild::ReadSamples(const WorksheetLine& line, SecondChannel second) {
    const auto named = LineScope(line);
    const std::string path(PathOf(line));
    // Exactly n samples, the line's count, are read; a file holding more samples has the surplus
    // ignored.
    const int64_t n = line.sampleCount > 0 ? line.sampleCount : 0;
    const bool wave = IsNotWaveFile(path) == 0;
    int64_t fileSamples = 0;
    bool fileStereo = false;
    WaveInfo info;
    CQuvoCodedFile voice;
    if (wave) {
        info.path = path;
        if (ProbeWaveQuiet(info) != WaveError::None) return VoiceReadFailed(path, VoiceFileProblem(path, wave));
        fileSamples = info.sampleCount;
        fileStereo = info.stereo != 0;
    } else {
        if (!voice.ReadHeader(std::filesystem::path(path)))
            return VoiceReadFailed(path, VoiceFileProblem(path, wave));
        fileSamples = voice.sampleCount;
        fileStereo = voice.stereo != 0;
    }
    // The second channel is read only when it is asked for and the file is stereo; a mono file
    // yields the first channel alone.
    const bool both = second != SecondChannel::None && fileStereo;
    // The header's count must fit the file before it sizes the buffers.
    if (fileSamples < n)
        return VoiceReadFailed(path, Format("It holds %lld samples; the worksheet line counts %lld.",
                                            static_cast<long long>(fileSamples), static_cast<long long>(n)));
    // A lower bound on size: n samples need at least n bytes, or 2n in stereo. A header that
    // counts more than this is refused before any buffer grows.
    if (static_cast<uint64_t>(n) * (fileStereo ? 2u : 1u) > FileSizeOf(path))
        return VoiceReadFailed(path, Format("It is cut short: its header counts %lld samples, more than the file holds.",
                                            static_cast<long long>(fileSamples)));
    // AfterLeft needs room for 2n samples, because the second channel is later copied behind the
    // first.
    if (!GrowWorkBuffers(doc, second == SecondChannel::AfterLeft ? 2 * n : n, prompt)) return false;
    bool ok;
    if (wave) {
        info = WaveInfo{};
        info.path = path;
        info.sampleCount = static_cast<int>(n);
        info.left = doc.WorkPcmA.data();
        info.right = both ? doc.WorkPcmB.data() : nullptr;
        info.channelSelect = both ? 2 : 0;
        // The read must deliver exactly n samples; a short read counts as a failure.
        ok = ReadWaveQuiet(info) == WaveError::None && info.sampleCount == n;
    } else {
        voice.channelSelect = both ? kChannelBoth : kChannelFirst;
        ok = voice.Read(std::filesystem::path(path), doc.WorkPcmA.data(),
                        both ? doc.WorkPcmB.data() : nullptr, static_cast<uint32_t>(n)) != 0 &&
             voice.sampleCount == n;
    }
    if (!ok) return VoiceReadFailed(path, VoiceFileProblem(path, wave));
    // The right channel read into WorkPcmB is placed after the left in WorkPcmA: samples 0..n-1
    // are left and n..2n-1 are right.
    if (both && second == SecondChannel::AfterLeft)
        std::copy(doc.WorkPcmB.begin(), doc.WorkPcmB.begin() + n, doc.WorkPcmA.begin() + n);
    return true;
}

const FamilyBuilderEntry* FindBuilder(const BuilderTable& table, int32_t romFamily) {
    for (const FamilyBuilderEntry& entry : table)
        if (entry.romFamily == romFamily && entry.build) return &entry;
    return nullptr;
}

bool CheckWorksheetForChip(const WorksheetDocument& doc, bool takesMelody, UserPrompt& prompt) {
    const DeviceParams& device = doc.Device;
    const int32_t family = device.RomFamily;
    // Families 17, 18 and 20 bound user addresses by MaxPhrase and let a stereo line take the next
    // address too; the others bound them by UserAddressCount. A limit of 0 or less skips the
    // check.
    const bool addressList = family == 17 || family == 18 || family == 20;
    const int32_t addressLimit = addressList ? device.MaxPhrase : device.UserAddressCount;
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0) continue;
        if (addressLimit > 0) {
            // With a limit of 16, a stereo line at address 15 gives last = 16 and is refused.
            const int64_t last = line.userAddress + (addressList && line.stereo ? 1 : 0);
            if (line.userAddress < 0 || last >= addressLimit) {
                prompt.Error(Hex("'User No : %X' is out of range for this device.", line.userAddress));
                return false;
            }
        }
        // Only voice lines get the phrase-number and method checks. A melody line passes only when
        // the builder's entry takes melody.
        if (line.kind != LineKind::Voice) continue;
        if (line.phraseNumber < 0 || line.phraseNumber >= device.MaxPhrase) {
            prompt.Error(Hex("'Phrase No : %X' is out of range for this device.", line.phraseNumber));
            return false;
        }
        const bool melody = line.method == CodingMethod::Melody;
        if (melody ? !takesMelody : !IsMethodOffered(device, static_cast<uint32_t>(line.method))) {
            prompt.Error(Hex("'Phrase No : %X' uses a coding method this device does not support.",
                             line.phraseNumber));
            return false;
        }
    }
    return true;
}

namespace {

// Runs the family's builder on an empty image (its memory kept, so that a
// caller that reserved the final size builds without moving it).
bool RunBuilder(ImageBuild& build, const FamilyBuilderEntry& entry) {
    build.image.bytes.clear();
    // Clearing and rescanning let the same ImageBuild be built again from a clean start.
    build.ScanUniqueVoices();
    try {
        return entry.build(build);
    } catch (const std::bad_alloc&) {
        // Assigning an empty vector also gives up the memory, which clear would keep.
        build.image.bytes = {};
        build.prompt.Error(OutOfMemoryMessage(kMsgInsufficientMemory));
        return false;
    }
}

}  // namespace

int BuildRomImageInMemory(ImageBuild& build, const BuilderTable& table) {
    const FamilyBuilderEntry* entry = FindBuilder(table, build.device.RomFamily);
    // 0 stands for a missing builder, a failed check or a failed build; 1 only for a finished
    // build.
    if (!entry) return 0;
    if (!CheckWorksheetForChip(build.doc, entry->takesMelody, build.prompt)) return 0;
    return RunBuilder(build, *entry) ? 1 : 0;
}

}  // namespace hq
