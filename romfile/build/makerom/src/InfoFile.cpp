/*
 * Builds the contents of Create ROM File's side files from the worksheet document. InfFileText
 * works on a copy of the lines (shifted by the phrase silences on the top-and-end silence chips).
 * It writes the title, the ROM line and a per-family column heading, then one row per listed line
 * through Row. After these come the total time, the blank area with the time it would hold at each
 * top rate, and the edit-ROM listing for families 8, 10, 11 and 14. InfFileAddressListText writes
 * a Y address list by phrase number, then the user addresses with their sequences and the silence,
 * edit and blank ROM areas. CntFileBytes fills a 0xFF block with one 16-byte entry per voice
 * phrase.
 */
#include "hq/romf/InfoFile.h"

#include <array>
#include <set>
#include <string>

#include "TextFormat.h"
#include "hq/Bytes.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/Layout.h"
#include "hq/Paths.h"
#include "hq/romf/SilenceAdjustment.h"
#include "hq/romf/VoiceHelpers.h"

namespace hq {

using detail::Addr;
using detail::Blanks;
using detail::Fixed;
using detail::Fmt;

namespace {

// Indexed by the CodingMethod value; every text is exactly 15 characters, so the Data type column
// stays aligned whichever method a row shows.
constexpr std::array<std::string_view, kCodingMethodCount> kDataTypeTexts = {
    "2-bit ADPCM2   ", "4-bit ADPCM2   ", "Nonlinear PCM  ", "Straight PCM   ",
    "16-bit Straight", "4-bit ADPCM    ", "3-bit ADPCM    ", "5-bit ADPCM2   ",
    "6-bit ADPCM2   ", "7-bit ADPCM2   ", "Melody         ", "8-bit ADPCM2   ",
};

// Indexed by OscillatorKind; any other value shows as "" through Pick.
constexpr std::array<const char*, 3> kOscillatorTexts = {"X'tal", "CR", "X'tal(Ext.)"};

// The text of index i of a small table, or "" when the value is outside it
// (a damaged line shows an empty field rather than another value).
template <std::size_t N>
const char* Pick(const std::array<const char*, N>& texts, int32_t i) {
    // The sign test comes before the cast, so a negative index cannot wrap to a huge size_t and
    // pass the bound.
    return i >= 0 && static_cast<std::size_t>(i) < N ? texts[static_cast<std::size_t>(i)] : "";
}

std::string NameOf(const WorksheetLine& line) { return ReadText(line.name); }
std::string PathOf(const WorksheetLine& line) { return ReadText(line.path); }

// Hz to kHz for display, e.g. 16000 gives 16.0, later printed with Fixed(…, 4, 1).
double KHz(const WorksheetLine& line) { return line.samplingRate / 1000.0; }

// Playing time of a voice line: its samples over its rate.
double VoiceSeconds(const WorksheetLine& line) {
    // A zero or negative rate gives 0 s instead of a division by zero; e.g. 32000 samples at 16000
    // Hz give 2.000 s.
    return line.samplingRate > 0 ? static_cast<double>(line.sampleCount) / line.samplingRate : 0.0;
}

std::string TypeOf(const WorksheetLine& line) { return std::string(InfDataTypeText(line.method)); }

// The HEX file range on the ROM line; upperLower is the family-16 pair of files. Counts above 9
// use letters as HexFileName does: 12 files of "VOICE" end in 'A' + 12 - 10 = 'C', "VOICEC.HEX";
// %7s right-aligns names shorter than 7 characters.
std::string HexNamesText(const std::string& name, int32_t count, bool upperLower) {
    const char* n = name.c_str();
    if (upperLower) return Fmt("( %7s1.HEX[Upper] to %7s2.HEX[Lower] )", n, n);
    if (count <= 1) return Fmt("( %7s.HEX )", n);
    if (count <= 9) return Fmt("( %7s1.HEX to %7s%d.HEX )", n, n, count);
    return Fmt("( %7s1.HEX to %7s%c.HEX )", n, n, static_cast<char>('A' + count - 10));
}

// A set serial ROM number other than "No Use" puts the companion chip in brackets after the chip
// in the family 6 and 7 title.
bool HasCompanion(const DeviceParams& device) {
    const std::string number(device.SerialRomNumber);
    return !number.empty() && number != "No Use";
}

// Families 6 and 7 put two blanks between the bracket groups and always use the KVK prefix; the
// others use one blank and the ZN prefix when NamePrefix is 1.
std::string TitleLine(const DeviceParams& device) {
    const int32_t family = device.RomFamily;
    const char* osc = Pick(kOscillatorTexts, device.OscillatorKind);
    if (family == 6 || family == 7) {
        if (HasCompanion(device))
            return Fmt("< Voice Data Information [ Target : KVK%s(KVK%s) ]  [ fosc : %4dKHz : %s ] >\n\n",
                       device.ChipNumber, device.SerialRomNumber, device.OscFrequency, osc);
        return Fmt("< Voice Data Information [ Target : KVK%s ]  [ fosc : %4dKHz : %s ] >\n\n",
                   device.ChipNumber, device.OscFrequency, osc);
    }
    return Fmt(device.NamePrefix == 1
                   ? "< Voice Data Information [ Target : ZN%s ] [ fosc : %4dKHz : %s ] >\n\n"
                   : "< Voice Data Information [ Target : KVK%s ] [ fosc : %4dKHz : %s ] >\n\n",
               device.ChipNumber, device.OscFrequency, osc);
}

constexpr const char* kColumnsCommon =
    "No.      File name             Data type        Start    End     Size    Fs      Time\n\n";
// The (1), (2) and (3) columns are filled by Row from attribute[0..2] of each family 6 and 7 line.
constexpr const char* kColumns67 =
    "No.      File name             Data type        Start    End     Size     (1)    (2)    (3)  Fs      Time\n\n";

std::string ColumnHeading(int32_t family) {
    switch (family) {
    case 1:
        return "No.      File name             Data type        Start    End     Size    Fs            Time\n\n";
    case 6:
        // The legend of the three address columns sits above the heading, indented 59 blanks (62
        // for its continued line).
        return Blanks(59) + "(1)K3522,K3122 start address\n" + Blanks(59) + "(2)K3522 stop address\n" +
               Blanks(62) + "K3122 stop address (upper)\n" + Blanks(59) + "(3)K3122 stop address (lower)\n\n" +
               kColumns67;
    case 7:
        return Blanks(59) + "(1)K316x start address\n" + Blanks(59) + "(2)K316x stop address (upper)\n" +
               Blanks(59) + "(3)K316x stop address (lower)\n\n" + kColumns67;
    case 15:
        return "No.      File name             Data type        Start    End     Size    Fs       Silence   Time\n\n";
    case 16:
        return "No.      File name             Data type        Start    End     Size    Flash Memory  Fs       Time\n\n";
    default:
        return kColumnsCommon;
    }
}

// Which lines the standard information file lists, in index order.
std::vector<std::size_t> ListedRows(const WorksheetLines& lines, int32_t family) {
    // Rows come out in line-index order; phrases records the phrase numbers already listed for the
    // one-row-per-phrase families.
    std::vector<std::size_t> rows;
    std::set<int32_t> phrases;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const WorksheetLine& line = lines[i];
        if (line.used == 0) continue;
        // Family 15 lists every used line, beep, melody and pathless lines included.
        if (family == 15) {
            rows.push_back(i);
            continue;
        }
        // Pathless lines are dropped before the family split below, so only family 15 lists them.
        if (PathOf(line).empty()) continue;
        // Families 1, 6 and 7 list every used voice line, even several sharing one phrase number.
        if (family == 1 || family == 6 || family == 7) {
            if (line.kind == LineKind::Voice) rows.push_back(i);
            continue;
        }
        // One row per phrase number: lines sharing a phrase share its data.
        if (phrases.insert(line.phraseNumber).second) rows.push_back(i);
    }
    return rows;
}

// Indexed by NearestRateIndex; every index of 2 and above shows "f/8 ".
constexpr std::array<const char*, 3> kFamily1Divisors = {"f/16", "f/10", "f/8 "};
constexpr std::array<const char*, 4> kPlayMethods = {"On/Off - 1", "On/Off - 2", "Single", "Continue"};

// counted is cleared for family-15 beep and melody rows, which have no playing time of their own.
struct RowText {
    std::string text;
    bool counted = true;   // its seconds go into the total
};

// Each row shows the phrase twice, decimal then three hex digits (26 gives " 26[01A]"), and the
// size as romDataEnd - romStart + 1 in 64 bits; e.g. start 0x100 and data end 0x1FF give 0x100.
RowText Row(const WorksheetDocument& doc, const WorksheetLine& line) {
    const DeviceParams& device = doc.Device;
    const int32_t family = device.RomFamily;
    const unsigned phrase = static_cast<unsigned>(line.phraseNumber);
    const std::string name = NameOf(line);
    RowText row;

    // A family-15 beep row carries only its play method (attribute[0]) and no addresses, rate or
    // time.
    if (family == 15 && line.kind == LineKind::Beep) {
        row.text = Fmt("%3d[%03X] %-20s  %s\n", line.phraseNumber, phrase, name.c_str(),
                       Pick(kPlayMethods, line.attribute[0]));
        row.counted = false;
        return row;
    }

    const bool silenceChip = IsTopEndSilenceChip(device);
    // generic covers the families that have no extra columns of their own; only there a stereo
    // line is marked with angle brackets instead of square ones.
    const bool generic = family != 1 && family != 6 && family != 7 && family != 15 && family != 16 && !silenceChip;
    const bool angle = generic && line.stereo != 0;
    const std::string type = TypeOf(line);
    std::string& t = row.text;
    t = Fmt(angle ? "%3d<%03X> %-20s  %s  %6X ~ %6X (%6X)" : "%3d[%03X] %-20s  %s  %6X ~ %6X (%6X)",
            line.phraseNumber, phrase, name.c_str(), type.c_str(), Addr(line.romStart), Addr(line.romDataEnd),
            Addr(static_cast<int64_t>(line.romDataEnd) - line.romStart + 1));

    const double seconds = VoiceSeconds(line);
    const std::string kHz = Fixed(KHz(line), 4, 1);
    const std::string time = Fixed(seconds, 7, 3);
    if (family == 1) {
        const int32_t index = NearestRateIndex(device, line.samplingRate);
        // Family 1 appends the rate's divisor; the doubled blanks match the wider Fs column of its
        // heading.
        t += " " + kHz + "KHz[" + kFamily1Divisors[index < 2 ? index : 2] + "] " + time;
    } else if (family == 6 || family == 7) {
        // The three values fill the (1), (2), (3) columns: two 4-digit hex addresses and a 2-digit
        // hex value.
        t += Fmt(" [%4X ~ %4X : %02X]  ", static_cast<unsigned>(line.attribute[0]),
                 static_cast<unsigned>(line.attribute[1]), static_cast<unsigned>(line.attribute[2])) +
             kHz + "KHz " + time;
    } else if (family == 15) {
        if (line.method == CodingMethod::Melody) {
            row.counted = false;
        } else {
            // attribute[1] is in units of 1.5 ms; e.g. 10 gives "  15.0ms" in the Silence column.
            t += " " + kHz + "KHz  " + Fixed(line.attribute[1] * 1.5, 6, 1) + "ms  " + time;
        }
    } else if (family == 16) {
        // The Flash Memory column of family 16: two 4-digit hex values from attribute[0] and
        // attribute[1].
        t += Fmt(" [%04X ~ %04X] ", static_cast<unsigned>(line.attribute[0]),
                 static_cast<unsigned>(line.attribute[1])) +
             kHz + "KHz " + time;
    } else if (silenceChip) {
        t += " " + kHz + "KHz " + time;
        // The codes added in front and behind are shown only for a phrase inside SilenceTable with
        // at least one added code; e.g. head 3, tail 0 gives " ( 3 : 0 )".
        if (line.phraseNumber >= 0 && static_cast<std::size_t>(line.phraseNumber) < doc.SilenceTable.size()) {
            const PhraseSilence& s = doc.SilenceTable[static_cast<std::size_t>(line.phraseNumber)];
            if (s.head + s.tail != 0) t += Fmt(" ( %d : %d )", s.head, s.tail);
        }
    } else if (line.method == CodingMethod::Melody) {
        t += " " + kHz + "KHz";
    } else {
        t += " " + kHz + "KHz " + time;
    }
    // Every row ends here; a rate the document cannot use is flagged on the row rather than
    // dropped.
    t += IsRateAvailable(doc, line.samplingRate) ? "\n" : " (Unavailable Fs)\n";
    return row;
}

constexpr std::array<const char*, 2> kFades = {"off", "on "};
// Edit-ROM element attributes: attribute[1] fade, [2] repeat, [3] volume, [4] beep frequency;
// values outside these tables print as "".
constexpr std::array<const char*, 4> kRepeats = {"1 ", "2 ", "4 ", "oo"};
constexpr std::array<const char*, 4> kVoiceVolumes = {"1.0  ", "0.5  ", "0.25 ", "0.125"};
constexpr std::array<const char*, 4> kBeepVolumes = {"0.5  ", "0.33 ", "0.25 ", "0.125"};
constexpr std::array<const char*, 4> kBeepFrequencies = {"0.5", "1.0", "1.3", "2.0"};

// A First or Single line opens a new sequence heading in the edit-ROM listings.
bool StartsSequence(const WorksheetLine& line) {
    return line.position == ChainPosition::First || line.position == ChainPosition::Single;
}

// Walks the used chained lines in index order; each sequence heading shows the user address in hex
// and numbers its elements again from 1. The channel is attribute[0] + 1.
std::string EditRomArea8(const WorksheetLines& lines) {
    std::string t = "  ===< Edit ROM area >===\n";
    int element = 1;
    for (const WorksheetLine& line : lines) {
        if (line.used == 0 || line.chained == 0) continue;
        if (StartsSequence(line)) {
            t += Fmt("\n[ %03X ] type     CH  fade  rep  vol    frq[KHz]  time   Y-adrs  file\n",
                     static_cast<unsigned>(line.userAddress));
            element = 1;
        }
        const int channel = line.attribute[0] + 1;
        // Silence and beep lengths are attribute[5] × 16.384 ms, e.g. 10 gives " 163.8"; voice
        // elements do not use it.
        const std::string ms = Fixed(line.attribute[5] * 16.384, 5, 1);
        switch (line.kind) {
        case LineKind::Voice:
            t += Fmt("  No.%d  Voice    %d   %s   %s   %s                   %03X     %-20s\n", element, channel,
                     Pick(kFades, line.attribute[1]), Pick(kRepeats, line.attribute[2]),
                     Pick(kVoiceVolumes, line.attribute[3]), static_cast<unsigned>(line.phraseNumber),
                     NameOf(line).c_str());
            break;
        case LineKind::Silence:
            t += Fmt("  No.%d  Silence  %d                              ", element, channel) + ms + "\n";
            break;
        case LineKind::Beep:
            t += Fmt("  No.%d  Beep     %d              %s  %s      ", element, channel,
                     Pick(kBeepVolumes, line.attribute[3]), Pick(kBeepFrequencies, line.attribute[4])) +
                 ms + "\n";
            break;
        }
        ++element;
    }
    return t;
}

// Silence lengths here are attribute[5] × 32 ms, e.g. 5 gives " 160"; there are no channel, fade
// or volume columns.
std::string EditRomArea10(const WorksheetLines& lines) {
    std::string t = "  ===< Edit ROM area >===\n";
    int element = 1;
    for (const WorksheetLine& line : lines) {
        if (line.used == 0 || line.chained == 0) continue;
        if (StartsSequence(line)) {
            t += Fmt("\n[ %03X ]     type     time[ms]  Y-adrs   file\n", static_cast<unsigned>(line.userAddress));
            element = 1;
        }
        if (line.kind == LineKind::Voice) {
            t += Fmt("     No.%d   Voice              %03X      %-20s\n", element,
                     static_cast<unsigned>(line.phraseNumber), NameOf(line).c_str());
        } else if (line.kind == LineKind::Silence) {
            t += Fmt("     No.%d   Silence  %4d\n", element, line.attribute[5] * 32);
        } else {
            // Skipping before the increment keeps the element numbers consecutive across a beep
            // line.
            continue;  // these chips have no beep elements
        }
        ++element;
    }
    return t;
}

}  // namespace

std::string_view InfDataTypeText(CodingMethod method) {
    const auto i = static_cast<std::size_t>(method);
    // Any method past the table gets 15 blanks, so the column width is kept.
    return i < kDataTypeTexts.size() ? kDataTypeTexts[i] : std::string_view("               ");
}

bool IsTopEndSilenceChip(const DeviceParams& device) {
    const int32_t d = device.DeviceIndex;
    return (d >= 24 && d <= 28) || d == 33;
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // A CR goes in front of each LF; the reserve is only an estimate and the string still
        // grows when there are more line ends.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string InfFileText(const WorksheetDocument& doc) {
    const DeviceParams& device = doc.Device;
    const int32_t family = device.RomFamily;

    // A working copy: the silence codes of the family-10 and family-11
    // builders move the addresses behind each phrase that gets them.
    WorksheetLines lines = doc.Lines;
    // The shift is applied to the copy, so doc.Lines keep the addresses without the silence codes.
    if (IsTopEndSilenceChip(device)) AddPhraseSilence(lines, doc.SilenceTable);

    std::string t = TitleLine(device);
    t += Blanks(13) + Fmt("ROM : %sbit ", doc.RomSizeName.c_str()) +
         HexNamesText(doc.OutputName, doc.HexFileCount, family == 16) + "\n\n";
    // Any nonzero EditRomKind adds this heading, while the edit-ROM listing at the end depends on
    // the family alone.
    if (device.EditRomKind != 0) t += "  ===< Voice Data area >===\n\n";
    t += ColumnHeading(family);

    double total = 0.0;
    // The last address of the data shown; with no row, the blank area starts
    // where the family's data would.
    int64_t last = static_cast<int64_t>(FamilyDataStart(family)) - 1;
    for (std::size_t i : ListedRows(lines, family)) {
        const WorksheetLine& line = lines[i];
        const RowText row = Row(doc, line);
        t += row.text;
        if (row.counted) total += VoiceSeconds(line);
        if (line.kind == LineKind::Voice) last = line.romEnd;
    }

    // Right-aligns "total time" under the Time column of the heading each family uses.
    const std::size_t totalIndent = family == 1 ? 74 : (family == 6 || family == 7) ? 88 : family == 15 ? 79 : 68;
    t += Blanks(totalIndent) + "total time = " + Fixed(total, 7, 3) + "sec\n";

    // Without a MaxDataSize the area is the HEX files' total, e.g. UnitSize 0x40000 × 2 files =
    // 0x80000.
    const int64_t end = device.MaxDataSize != 0 ? static_cast<int64_t>(device.MaxDataSize)
                                                : static_cast<int64_t>(doc.UnitSize) * doc.HexFileCount;
    // Family 15 keeps the last 3 bytes of its area for itself.
    const int64_t blankEnd = family == 15 ? end - 4 : end - 1;
    int64_t freeBytes = 0;
    // Data reaching the area's last byte shows <Nothing> and leaves freeBytes at 0. Otherwise,
    // e.g. last 0x1FFF with end 0x8000, the blank area is 0x2000 ~ 0x7FFF (0x6000); for family 15
    // it runs to 0x7FFC (0x5FFD).
    if (last >= end - 1) {
        t += Blanks(35) + "blank area = <Nothing>\n\n";
    } else {
        freeBytes = blankEnd - last;
        t += Blanks(35) + Fmt("blank area = %6X ~ %6X (%6X)\n\n", Addr(last + 1), Addr(blankEnd), Addr(freeBytes));
    }
    // The clamp keeps the times below from going negative, e.g. family 15 with last at end - 3
    // gives blankEnd - last = -1.
    if (freeBytes < 0) freeBytes = 0;

    // Time the blank bytes hold at each top rate, doubled when AdpcmSet is set; e.g. 24576 bytes
    // at 8000 Hz give 3.07 s, 6.14 s doubled. A zero rate is skipped to avoid dividing by it.
    for (int32_t rate : GetTopSamplingRates(doc)) {
        if (rate == 0) continue;
        double seconds = static_cast<double>(freeBytes) / rate;
        if (device.AdpcmSet != 0) seconds *= 2.0;
        t += Blanks(48) + "(Time = " + Fixed(seconds, 6, 2) + "[sec] at Fs:" + Fixed(rate / 1000.0, 4, 1) +
             "[KHz])\n\n";
    }

    // These listings read the shifted copy, as the rows above did.
    if (family == 8) t += EditRomArea8(lines);
    else if (family == 10 || family == 11 || family == 14) t += EditRomArea10(lines);
    return t;
}

namespace {

// Indexed by romSizeIndex through Pick, so an index outside 0..7 prints an empty size.
constexpr std::array<const char*, 8> kRomSizeTexts = {"256K", "512K", "1M", "2M", "4M", "8M", "16M", "32M"};

// Like HexNamesText but without name padding or an upper/lower form.
std::string AddressListHexText(const std::string& name, int32_t count) {
    const char* n = name.c_str();
    if (count <= 1) return Fmt("( %s.HEX )", n);
    if (count <= 9) return Fmt("( %s1.HEX to %s%d.HEX )", n, n, count);
    return Fmt("( %s1.HEX to %s%c.HEX )", n, n, static_cast<char>('A' + count - 10));
}

// name, kHz, type, start and end, time: on one line when the name has at
// most 10 characters, else the name alone and the figures below it.
std::string VoiceFigures(const WorksheetLine& line, std::size_t indent) {
    const std::string name = NameOf(line);
    const std::string figures = Fixed(KHz(line), 6, 3) + "  " + Fmt("%-15s", TypeOf(line).c_str()) + "  " +
                                Fmt("%6X - %6X", Addr(line.romStart), Addr(line.romEnd)) + "  " +
                                Fixed(VoiceSeconds(line), 7, 3) + "\n";
    // With indent 16 both lists start names at column 16; a long name takes its own line and its
    // figures start at column 27 = 16 + 10 + 1, where they would follow a short name. The end
    // shown is romEnd, not romDataEnd as in Row.
    if (name.size() <= 10) return Blanks(indent) + Fmt("%-10s ", name.c_str()) + figures;
    return Blanks(indent) + name + "\n" + Blanks(27) + figures;
}

std::string SilenceFigures(double seconds) {
    // The dashes fill the rate, type and start/end columns that a silence line does not have.
    return "<Silence>  ------  ---------------  ---------------  " + Fixed(seconds, 7, 3) + "\n";
}

}  // namespace

std::string InfFileAddressListText(const WorksheetDocument& doc, std::string_view infPath, int32_t romSizeIndex,
                                   int32_t hexFileCount) {
    const DeviceParams& device = doc.Device;
    const int32_t family = device.RomFamily;
    const WorksheetLines& lines = doc.Lines;

    std::string t = Fmt(device.NamePrefix == 1 ? "< Voice Data Information [ Target : ZN%s ] >\n\n"
                                               : "< Voice Data Information [ Target : KVK%s ] >\n\n",
                        device.ChipNumber);
    t += Blanks(13) + Fmt("ROM : %sbit ", Pick(kRomSizeTexts, romSizeIndex)) +
         AddressListHexText(StemOf(infPath), hexFileCount) + "\n\n";
    const std::string title = ReadText(doc.Header.title);
    // The title line appears only when the header's title is not empty.
    if (!title.empty()) t += Blanks(13) + "Title : " + title + "\n";

    // The Y address list: the first voice line of every phrase number.
    t += "\n----- Y Address List -----\n";
    t += "\n Addr            File      Fs[kHz]  Type               Start/End     Time[sec]\n";
    double total = 0.0;
    // For each phrase number below MaxPhrase, only the first used voice line is listed (break), so
    // shared phrases show once and numbers without a line show nothing; total sums these lines
    // only.
    for (int32_t p = 0; p < device.MaxPhrase; ++p) {
        for (const WorksheetLine& line : lines) {
            if (line.used != 1 || line.kind != LineKind::Voice || line.phraseNumber != p) continue;
            std::string row = VoiceFigures(line, 0);
            t += Fmt(" %03X            ", static_cast<unsigned>(p)) + row;
            total += VoiceSeconds(line);
            break;
        }
    }
    t += Blanks(55) + "Total Time =  " + Fixed(total, 7, 3) + "\n\n";

    // The user addresses with their voices and sequences.
    int64_t last = FamilyDataStart(family);
    double sum = 0.0;
    for (const WorksheetLine& line : lines) {
        if (line.used == 0) continue;
        const bool voice = line.kind == LineKind::Voice;
        // Silence lines of these chips keep their length in seconds.
        const double seconds = voice ? VoiceSeconds(line) : line.seconds;
        const unsigned user = static_cast<unsigned>(line.userAddress);
        const bool stereo = line.stereo != 0;
        // An unchained line or the first line of a sequence opens a heading with its user address;
        // a stereo line shows the address and the next one.
        const bool groupStart = line.chained == 0 || StartsSequence(line);
        if (groupStart) {
            if (voice) {
                t += stereo ? Fmt("\n[ %02X, %02X ]       File      Fs[kHz]  Type               Start/End     Time[sec]\n",
                                  user, user + 1)
                            : Fmt("\n[ %02X ]           File      Fs[kHz]  Type               Start/End     Time[sec]\n",
                                  user);
            } else {
                // A silence that opens a group has its figures on the heading line, so the branch
                // below prints silences only inside a sequence.
                t += (stereo ? Fmt("\n[ %02X, %02X ]      ", user, user + 1) : Fmt("\n[ %02X ]          ", user)) +
                     SilenceFigures(seconds);
            }
        }
        if (voice) {
            // The name starts where the heading's "File" column does.
            std::string row = VoiceFigures(line, 16);
            t += row;
            if (line.romEnd > last) last = line.romEnd;
        } else if (!groupStart) {
            t += Blanks(16) + SilenceFigures(seconds);
        }
        // Unlike the Y list total, this sum includes silences and counts a voice again each time a
        // line uses it.
        sum += seconds;
    }

    t += "\n";
    // SeqArea[2] reserves 20 bytes after the data and SeqArea[1] gives the edit area's size; e.g.
    // last 0x1FFF with SeqArea[1] 0x40 gives silence 0x2000 - 0x2013 and edit 0x2014 - 0x2053.
    if (doc.SeqArea[2] != 0) {
        t += Blanks(25) + Fmt("Silence ROM Area           %6X - %6X\n", Addr(last + 1), Addr(last + 20));
        last += 20;
    }
    if (doc.SeqArea[1] != 0) {
        t += Blanks(25) + Fmt("Edit ROM Area              %6X - %6X\n", Addr(last + 1), Addr(last + doc.SeqArea[1]));
        last += doc.SeqArea[1];
    }
    // The blank area is shown only when at least one byte remains below MaxDataSize.
    if (last + 1 <= static_cast<int64_t>(device.MaxDataSize) - 1)
        t += Blanks(25) + Fmt("Blank ROM Area             %6X - %6X\n", Addr(last + 1), Addr(device.MaxDataSize - 1));
    t += Blanks(55) + "Total Time =  " + Fixed(sum, 7, 3) + "\n";
    return t;
}

namespace {

// The rate the family-19 player chip is given for a voice's rate.
int32_t Family19Rate(int32_t fs) {
    // Listed rates map to the player's own; others pass unchanged, except those above 25600 which
    // are cut to 25600 (e.g. 22050 gives 21300, 32000 gives 25600).
    switch (fs) {
    case 6000: return 6100;
    case 10600:
    case 11025: return 10700;
    case 12000: return 11600;
    case 21200:
    case 22050: return 21300;
    default: return fs > 25600 ? 25600 : fs;
    }
}

// Family-13 code of each CodingMethod, indexed by its value; methods past the table get 0.
constexpr std::array<std::uint16_t, kCodingMethodCount> kFamily13Codes = {0, 0, 7, 6, 8, 5, 0, 1, 2, 3, 0, 4};

void PutEntry(std::vector<std::uint8_t>& block, int32_t phrase, int64_t start, int64_t end, int32_t rate,
              std::uint16_t code, std::uint8_t channel) {
    // Bytes 0-3 start, 4-7 end, 8-9 rate, 10-11 code, 12 channel; 13-15 keep the 0xFF fill. The
    // caller keeps phrase inside the block.
    const std::size_t at = static_cast<std::size_t>(phrase) * kCntEntrySize;
    std::uint8_t* entry = block.data() + at;
    PutU32(entry, static_cast<std::uint32_t>(start));
    PutU32(entry + 4, static_cast<std::uint32_t>(end));
    PutU16(entry + 8, static_cast<std::uint16_t>(rate));
    PutU16(entry + 10, code);
    entry[12] = channel;
}

}  // namespace

std::vector<std::uint8_t> CntFileBytes(const WorksheetDocument& doc) {
    const int32_t family = doc.Device.RomFamily;
    // The 0xFF fill is what phrases without a voice line read as.
    std::vector<std::uint8_t> block(kCntEntryCount * kCntEntrySize, 0xFF);
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0 || line.kind != LineKind::Voice) continue;
        const bool stereo = line.stereo != 0;
        const int32_t phrase = line.phraseNumber;
        // A stereo line needs phrase + 1 as well, so its phrase must be below 239; lines outside
        // the range are skipped without a message.
        const int32_t limit = static_cast<int32_t>(kCntEntryCount) - (stereo ? 1 : 0);
        if (phrase < 0 || phrase >= limit) continue;
        const auto method = static_cast<std::size_t>(line.method);
        std::uint16_t code;
        int32_t rate = line.samplingRate;
        if (family == 19) {
            // Family 19 writes the method's own value, except 8-bit ADPCM2, which becomes 10.
            code = line.method == CodingMethod::Adpcm2_8bit ? 10 : static_cast<std::uint16_t>(method);
            rate = Family19Rate(rate);
        } else {
            code = method < kFamily13Codes.size() ? kFamily13Codes[method] : 0;
        }
        const int64_t start = line.romStart;
        if (family == 13 && stereo) {
            // Left channel first, then the right channel in the second half.
            const int64_t halfEnd = start + (static_cast<int64_t>(line.romEnd) - start + 1) / 2 - 1;
            PutEntry(block, phrase, start, halfEnd, rate, code, 1);
            PutEntry(block, phrase + 1, halfEnd + 1, line.romEnd, rate, code, 2);
        } else {
            // Lines are written in index order, so a later line with the same phrase number
            // replaces an earlier entry.
            PutEntry(block, phrase, start, line.romEnd, rate, code, 0xFF);
        }
    }
    return block;
}

}  // namespace hq
