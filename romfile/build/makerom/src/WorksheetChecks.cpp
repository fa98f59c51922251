/*
 * Checks a worksheet before a ROM is built, and derives the figures the build needs. The
 * duplicate, sequence-length and silence checks each scan doc.Lines and report the offending value
 * through an out parameter. CheckTopEndSilence reads the first channel of each phrase's voice
 * once, turns its first and last five samples into 8-bit codes, and stores per-phrase counts in
 * SilenceTable and their sum in SilenceTotal. The ROM-size helpers turn a size index into a unit
 * size, a HEX file count and the names of the files.
 */
#include "hq/romf/WorksheetChecks.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "hq/CeilDiv.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/romf/VoiceHelpers.h"
#include "hq/WaveFile.h"

namespace hq {

namespace {

bool IsVoice(const WorksheetLine& line) { return line.used != 0 && line.kind == LineKind::Voice; }

// FindDuplicateUserAddress skips these lines, so only a line that opens a chain, or one outside
// any chain, claims its user address.
bool ContinuesSequence(const WorksheetLine& line) {
    return line.chained != 0 &&
           (line.position == ChainPosition::Middle || line.position == ChainPosition::Last);
}

// Longest voice the silence check reads (samples per channel); a header
// that claims more is damaged.
constexpr int64_t kMaxCheckedSamples = int64_t(1) << 28;

// The first channel of a voice file.
bool ReadFirstChannel(const std::string& path, std::vector<int16_t>& samples) {
    // A wave file is read in two passes: a probe for the sample count, which must lie in
    // 0..kMaxCheckedSamples, then a read of channel 0 into a buffer of that size.
    if (IsNotWaveFile(path) == 0) {
        WaveInfo info;
        info.path = path;
        if (ProbeWaveQuiet(info) != WaveError::None) return false;
        if (info.sampleCount < 0 || info.sampleCount > kMaxCheckedSamples) return false;
        samples.assign(static_cast<std::size_t>(info.sampleCount), 0);
        const int wanted = info.sampleCount;
        // The read starts from a fresh WaveInfo that carries only the path, the count, the buffer
        // and the channel.
        info = WaveInfo{};
        info.path = path;
        info.sampleCount = wanted;
        info.left = samples.data();
        info.channelSelect = 0;
        if (ReadWaveQuiet(info) != WaveError::None) return false;
        // The kept length is what the read reports, clamped so it never runs past the buffer.
        samples.resize(static_cast<std::size_t>(std::clamp(info.sampleCount, 0, wanted)));
        return true;
    }
    CQuvoFile voice;
    if (!voice.ReadHeader(std::filesystem::path(path))) return false;
    // Each sample of each channel takes a byte of the file at least.
    const uint64_t channels = voice.stereo ? 2 : 1;
    // For example, a stereo header claiming 1,000,000 samples is refused unless the file has at
    // least 2,000,000 bytes. This is checked before the buffer is allocated.
    if (voice.sampleCount > kMaxCheckedSamples || voice.sampleCount * channels > FileSizeOf(path)) return false;
    const uint32_t n = voice.sampleCount;
    samples.assign(n, 0);
    voice.channelSelect = kChannelFirst;
    if (!voice.Read(std::filesystem::path(path), samples.data(), nullptr, n)) return false;
    samples.resize(std::min<std::size_t>(voice.sampleCount, n));
    return true;
}

// For 8-bit straight PCM the code is the sample divided by 256, truncated toward zero: 300 gives
// 1, and anything from -255 to 255 gives 0. Other methods go through LinearToNonlinear.
uint8_t Code8(int16_t sample, CodingMethod method) {
    if (method == CodingMethod::StraightPcm8) return static_cast<uint8_t>(sample / 256);
    return LinearToNonlinear(sample);
}

}  // namespace

bool FindDuplicateUserAddress(const WorksheetDocument& doc, int32_t& address) {
    // The first line (in line order) whose address a later line repeats:
    // of the repeated addresses, the one that appears first.
    const WorksheetLines& lines = doc.Lines;
    std::map<int32_t, std::pair<std::size_t, int>> seen;  // address -> first line, count
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].used == 0 || ContinuesSequence(lines[i])) continue;
        auto [at, fresh] = seen.try_emplace(lines[i].userAddress, i, 0);
        ++at->second.second;
    }
    std::size_t first = lines.size();
    for (const auto& [value, entry] : seen)
        if (entry.second > 1 && entry.first < first) {
            first = entry.first;
            address = value;
        }
    return first < lines.size();
}

bool FindDuplicatePhrase(const WorksheetDocument& doc, int32_t& phrase) {
    // The first voice line (in line order) with a later line of the same
    // phrase number but another voice: of the phrase numbers used by more
    // than one voice, the one that appears first.
    const WorksheetLines& lines = doc.Lines;
    struct Phrase {
        std::size_t first;
        bool mixed;
    };
    std::map<int32_t, Phrase> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const WorksheetLine& line = lines[i];
        if (!IsVoice(line)) continue;
        auto [at, fresh] = seen.try_emplace(line.phraseNumber, Phrase{i, false});
        if (fresh) continue;
        const WorksheetLine& head = lines[at->second.first];
        // A later line that repeats the first line's path and method is the same voice and passes;
        // a different path or method marks the phrase as mixed.
        if (line.path != head.path || line.method != head.method) at->second.mixed = true;
    }
    std::size_t first = lines.size();
    for (const auto& [value, entry] : seen)
        if (entry.mixed && entry.first < first) {
            first = entry.first;
            phrase = value;
        }
    return first < lines.size();
}

bool FindOverlongSequence(const WorksheetDocument& doc, int32_t& address) {
    // Runs of equal user addresses are counted over used lines, and unused lines do not break a
    // run. With MaxSequence 3, the fourth consecutive line at address 7 reports 7. The run > 0
    // test makes the first used line always open a run.
    int32_t run = 0;
    int32_t current = 0;
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0) continue;
        if (run > 0 && line.userAddress == current) {
            ++run;
        } else {
            current = line.userAddress;
            run = 1;
        }
        if (run > doc.Device.MaxSequence) {
            address = current;
            return true;
        }
    }
    return false;
}

bool HasSilenceAtSequenceEnd(const WorksheetDocument& doc) {
    for (const WorksheetLine& line : doc.Lines) {
        // Only a chained silence line is looked at; one in the Middle position passes.
        if (line.used == 0 || line.chained == 0 || line.kind != LineKind::Silence) continue;
        if (line.position == ChainPosition::First || line.position == ChainPosition::Last ||
            line.position == ChainPosition::Single)
            return true;
    }
    return false;
}

bool FindOverlongSilence17(const WorksheetDocument& doc, int32_t& address) {
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0 || line.kind != LineKind::Silence) continue;
        // The builder's unit count: seconds x 250, truncated.
        if (std::trunc(line.seconds * 250.0) > kFamily17MaxSilenceUnits) {
            address = line.userAddress;
            return true;
        }
    }
    return false;
}

int32_t CountVoiceLines(const WorksheetDocument& doc) {
    return static_cast<int32_t>(std::count_if(doc.Lines.begin(), doc.Lines.end(), [](const WorksheetLine& line) {
        return line.used == 1 && line.kind == LineKind::Voice;
    }));
}

// Returns 5 minus the index of the first nonzero code: {0,0,7,x,x} gives 3, {9,...} gives 5, and
// all zeros give 0.
int32_t SilentCodesNeeded(const std::array<uint8_t, 5>& codes) {
    for (int32_t k = 0; k < 5; ++k)
        if (codes[static_cast<std::size_t>(k)] != 0) return 5 - k;
    return 0;
}

bool CheckTopEndSilence(WorksheetDocument& doc, UserPrompt& prompt, Progress& progress) {
    progress.SetText("Now Checking Top & End Silence !!!");
    progress.SetRange(doc.Device.MaxPhrase);
    progress.SetPos(0);
    // The figures start empty, so only phrases measured in this call count toward them.
    doc.SilenceMissing = 0;
    doc.SilenceTotal = 0;
    doc.SilenceTable.fill(PhraseSilence{});
    std::vector<bool> measured(doc.SilenceTable.size(), false);
    int32_t count = 0;
    std::vector<int16_t> samples;
    for (std::size_t i = 0; i < doc.Lines.size(); ++i) {
        progress.SetPos(static_cast<long long>(i));
        progress.Pump();
        const WorksheetLine& line = doc.Lines[i];
        if (!IsVoice(line)) continue;
        // One phrase number is one voice (FindDuplicatePhrase): the builders
        // add its silence once, so it is measured and counted once.
        const int32_t phrase = line.phraseNumber;
        // A phrase number outside the silence table is neither measured nor counted.
        if (phrase < 0 || static_cast<std::size_t>(phrase) >= measured.size()) continue;
        if (measured[static_cast<std::size_t>(phrase)]) continue;
        measured[static_cast<std::size_t>(phrase)] = true;

        if (const std::string path = ReadText(line.path); !ReadFirstChannel(path, samples)) {
            // The line, its voice file and why the file cannot be read.
            const std::string why = path.empty() ? std::string() : VoiceFileProblem(path, IsNotWaveFile(path) == 0);
            prompt.Error(WithDetail(WithDetail(kMsgFileReadError, WorksheetLineDetail(doc, line)), why));
            return false;
        }
        // Positions past a voice shorter than five samples count as silent.
        std::array<uint8_t, 5> head{}, tail{};
        const std::size_t n = samples.size();
        // tail is filled from the end, so tail[0] is the last sample. With n = 3, positions 3 and
        // 4 of both arrays stay 0.
        for (std::size_t k = 0; k < 5 && k < n; ++k) {
            head[k] = Code8(samples[k], line.method);
            tail[k] = Code8(samples[n - 1 - k], line.method);
        }
        PhraseSilence& s = doc.SilenceTable[static_cast<std::size_t>(phrase)];
        s.head = SilentCodesNeeded(head);
        s.tail = SilentCodesNeeded(tail);
        if (s.head != 0 || s.tail != 0) {
            doc.SilenceMissing = 1;
            ++count;
        }
        // Every measured phrase adds both of its counts; this is zero when both of its ends are
        // already silent.
        doc.SilenceTotal += s.head + s.tail;
    }
    if (count != 0) prompt.Warning("Silence Data isn't insufficient. (in some Phrase.)");
    return true;
}

const std::array<const char*, kRomSizeCount> kRomSizeNames = {"256K", "512K", "1M", "2M",
                                                              "4M",   "8M",   "16M", "32M"};

int32_t RomUnitSize(int32_t romSizeIndex) {
    // Index 0 gives 0x8000 = 32,768 bytes, and each step doubles that, so index 7 gives 4,194,304.
    // An index out of range gives 0, which HexFileCountFor turns into zero files.
    return romSizeIndex >= 0 && romSizeIndex < kRomSizeCount ? 0x8000 << romSizeIndex : 0;
}

std::array<bool, kRomSizeCount> RomSizeAvailability(const DeviceParams& device) {
    std::array<bool, kRomSizeCount> available;
    available.fill(true);
    // Family 16 refuses the two smallest sizes.
    if (device.RomFamily == 16) available[0] = available[1] = false;
    return available;
}

int64_t HexFileCountFor(const WorksheetDocument& doc) {
    const DeviceParams& device = doc.Device;
    const int32_t family = device.RomFamily;
    const int64_t unit = doc.UnitSize;
    if (unit <= 0) return 0;
    // These families count their whole data area, when MaxDataSize is set; the others count the
    // voice data up to DataEnd plus the added silence. Either way the count rounds up: 70,000
    // bytes in 32,768-byte units gives 3 files.
    const bool wholeArea = family == 5 || family == 15 || (family == 1 && device.DeviceIndex != 4) ||
                           (family == 8 && device.DeviceIndex != 15);
    const int64_t bytes = wholeArea && device.MaxDataSize > 0
                              ? static_cast<int64_t>(device.MaxDataSize)
                              : static_cast<int64_t>(doc.DataEnd) + doc.SilenceTotal;
    return bytes <= 0 ? 0 : CeilDiv(bytes, unit);
}

std::string HexFileName(const std::string& base, int32_t index, int32_t count) {
    if (count <= 1) return base + ".HEX";
    // Indexes 0 to 8 are marked '1' to '9', and from 9 on they use letters: 9 is 'A', 10 is 'B'.
    const char mark = index < 9 ? static_cast<char>('1' + index) : static_cast<char>('A' + index - 9);
    return base + mark + ".HEX";
}

OutputNames OutputNamesOf(const std::string& chosenPath) {
    OutputNames names;
    names.folder = FolderOf(chosenPath);
    std::string name = FileNameOf(chosenPath);
    // ASCII letters only: bytes of a UTF-8 or Shift-JIS name stay as they are.
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Cut at the first ".HEX": "a.hex.hex" names A.HEX, not A.HEX.HEX.
    if (const std::size_t hex = name.find(".HEX"); hex != std::string::npos) name.resize(hex);
    // A chosen name of just ".hex" leaves name empty here.
    names.name = name;
    names.base = names.folder + name;
    return names;
}

}  // namespace hq
