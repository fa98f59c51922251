/*
 * Reads a text listing into a WorksheetImage: the first non-empty line must be the chip number
 * 6247, the second a ROM size word, and after that each "<hh>" address line opens a sequence of V
 * (voice) and S (silence) element lines. The element lines fill the table's lines in order.
 * TextMkrReader carries state from line to line: the current address, how many elements have been
 * read since it, the index of the latest element and whether that element was silence. Each
 * address line and the end of input close the open sequence. Any malformed line makes ReadTextMkr
 * return false, and whatever lines were already written to the image stay there.
 */
#include <array>
#include <cerrno>
#include <cstdlib>

#include "ChipLookup.h"
#include "hq/romf/OldWorksheets.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"

namespace hq {
namespace {

constexpr std::string_view kSizes[] = {"64K", "128K", "256K", "512K", "1M", "2M", "4M", "8M"};
// kMethodWords and kMethodCodes run in parallel: the index FindToken returns for a word picks the
// code at the same index, so "S-PCM" gives index 2 and StraightPcm8.
constexpr std::string_view kMethodWords[] = {"ADPCM4", "4BITADPCM2", "S-PCM", "N-PCM", "ADPCM6"};
constexpr CodingMethod kMethodCodes[] = {CodingMethod::Adpcm_4bit, CodingMethod::Adpcm2_4bit,
                                         CodingMethod::StraightPcm8, CodingMethod::NonlinearPcm8,
                                         CodingMethod::Adpcm2_6bit};
constexpr std::size_t kMaxLineLength = 255;
// 251 plus the four characters of ".pcm" gives 255, the value of kMaxLineLength.
constexpr std::size_t kMaxVoicePath = 251;

// '\n' and '\0' count as separators as well as blanks, so a token also ends at a line break or at
// the end of a string.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole token as a number in the given base; false when anything else
// is in it or it does not fit.
bool ParseNumber(const std::string& token, int base, long& value) {
    if (token.empty()) return false;
    // errno is cleared first so that an out-of-range result (strtol sets ERANGE) fails the parse.
    // The end pointer must reach the terminator, so in base 10 "12x" fails while "12" passes.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(token.c_str(), &end, base);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool IsLevelWord(const std::string& token) {
    // Accepts "0dB" and the even negative levels "-2dB" through "-30dB", sixteen words in all.
    if (token == "0dB") return true;
    for (int db = 2; db <= 30; db += 2)
        if (token == "-" + std::to_string(db) + "dB") return true;
    return false;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Holds the parsing state from one line to the next. nextLine only grows, so the elements of every
// sequence take consecutive table lines in file order.
struct TextMkrReader {
    WorksheetImage& image;
    std::size_t nextLine = 0;       // next line of the table to fill
    bool haveAddress = false;
    std::int32_t address = 0;
    std::size_t elementCount = 0;
    std::size_t lastIndex = 0;      // line of the last element of the sequence
    bool lastWasSilence = false;
    std::int32_t phraseCounter = 0;

    // A sequence of one is no sequence: its line leaves the chain.
    void CloseSequence() {
        // Nothing is open when no element has come since the last address, for example when two
        // address lines follow each other.
        if (elementCount == 0) return;
        WorksheetLine& last = image.lines[lastIndex];
        // A last element still marked First was the only one in its sequence. For example, "<10>"
        // followed by a single V line leaves an unchained line with position None.
        if (last.position == ChainPosition::First) {
            last.chained = 0;
            last.position = ChainPosition::None;
            last.singleFlag = 0;
        } else {
            last.position = ChainPosition::Last;
        }
    }

    bool AddressLine(std::string_view line) {
        // A sequence may not end with silence, so an address line straight after an S line rejects
        // the input; ReadTextMkr checks the same rule at the end of input.
        if (lastWasSilence) return false;
        if (line.size() < 4 || line[3] != '>') return false;
        const int hi = HexDigit(line[1]);
        const int lo = HexDigit(line[2]);
        if (hi < 0 || lo < 0) return false;
        CloseSequence();
        haveAddress = true;
        // Only characters 1 to 3 are read. For "<1A>" the address is 1*16 + 10 = 26, and anything
        // after the '>' is ignored.
        address = hi * 16 + lo;
        elementCount = 0;
        lastWasSilence = false;
        return true;
    }

    bool ElementLine(std::string_view line, const std::string& first, std::size_t pos) {
        // An element line before any address line fails, and so does one that arrives when the
        // table is already full.
        if (!haveAddress) return false;
        if (first != "V" && first != "S") return false;
        if (nextLine >= kWorksheetLineCount) return false;
        const std::size_t index = nextLine++;
        WorksheetLine& l = image.lines[index];
        l.used = 1;
        l.selected = 0;
        l.chained = 1;
        // The first element after an address becomes First and later ones become Middle;
        // CloseSequence fixes the last one.
        l.position = elementCount == 0 ? ChainPosition::First : ChainPosition::Middle;
        l.userAddress = address;
        WriteText(l.title, "");
        l.attribute.fill(0);

        std::string token;
        if (first == "S") {
            l.kind = LineKind::Silence;
            WriteText(l.path, "");
            WriteText(l.name, "");
            pos = NextToken(line, pos, token);
            if (pos != std::string_view::npos) {
                long ms = 0;
                // The duration is optional. When it is given it must be decimal milliseconds from
                // 4 to 124, so "40" gives 0.04 seconds.
                if (!ParseNumber(token, 10, ms) || ms < 4 || ms > 124) return false;
                l.seconds = static_cast<double>(ms) / 1000.0;
            }
            lastWasSilence = true;
        } else {
            l.kind = LineKind::Voice;
            lastWasSilence = false;
            pos = NextToken(line, pos, token);
            if (pos != std::string_view::npos) {
                if (token.size() > kMaxVoicePath) return false;
                // ".pcm" is appended to the token, so "bell" gives "bell.pcm", and that file's
                // header supplies the rate and sample count once a method word follows.
                const std::string path = token + ".pcm";
                WriteText(l.path, path);
                pos = NextToken(line, pos, token);
                if (pos != std::string_view::npos) {
                    // Method words must match exactly, including case; size words are upper-cased
                    // before they are compared.
                    const int m = FindToken(kMethodWords, token);
                    if (m < 0) return false;
                    l.method = kMethodCodes[m];
                    // Phrase numbers count from 0 across the whole file, and only voice lines that
                    // carry a method word get one.
                    l.phraseNumber = phraseCounter++;
                    CQuvoFile voice;
                    if (!voice.ReadHeader(path)) return false;
                    WriteText(l.name, StemOf(path));
                    l.samplingRate = voice.fs;
                    l.sampleCount = static_cast<std::int32_t>(voice.sampleCount);
                    l.stereo = 0;
                    l.romStart = l.romEnd = l.romDataEnd = -1;
                    l.seconds = VoiceSeconds(l.sampleCount, l.samplingRate);
                    pos = NextToken(line, pos, token);
                }
                if (pos != std::string_view::npos) {
                    if (!IsLevelWord(token)) return false;
                    l.singleFlag = 0;
                    pos = NextToken(line, pos, token);
                }
                // The two trailing hex fields are checked (the first must be at least 0, the
                // second at least 1), but their values are not stored.
                long value = 0;
                if (pos != std::string_view::npos) {
                    if (!ParseNumber(token, 16, value) || value < 0) return false;
                    pos = NextToken(line, pos, token);
                }
                if (pos != std::string_view::npos) {
                    if (!ParseNumber(token, 16, value) || value < 1) return false;
                }
            }
        }
        // lastIndex and elementCount move only after the line has parsed fully.
        lastIndex = index;
        ++elementCount;
        return true;
    }
};

}  // namespace

// Returns the index just past the token, or npos when only blanks remain; on npos the token is
// left as it was.
std::size_t NextToken(std::string_view text, std::size_t from, std::string& token) {
    std::size_t i = from;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    if (i >= text.size() || IsSeparator(text[i])) return std::string_view::npos;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    token.assign(text.substr(start, i - start));
    return i;
}

// Linear search that returns the index of the first exact match, or -1.
int FindToken(std::span<const std::string_view> list, std::string_view text) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == text) return static_cast<int>(i);
    return -1;
}

bool ReadTextMkr(std::string_view text, WorksheetImage& image) {
    TextMkrReader reader{image};
    std::size_t n = 0;  // non-empty lines read
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // One trailing CR is stripped so that files with CRLF line ends read the same as files
        // with LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t nul = line.find('\0');
        if (nul != std::string_view::npos) return false;
        if (line.size() > kMaxLineLength) return false;

        std::string first;
        const std::size_t pos = NextToken(line, 0, first);
        // Blank lines are skipped anywhere in the input and do not count toward n.
        if (pos == std::string_view::npos) continue;  // empty line
        ++n;
        if (n == 1) {
            if (first != "6247") return false;
            image.header.version = 1;
            WriteText(image.header.chipNumber, "6247");
            WriteText(image.header.title, "");
            WriteText(image.header.serialRom, "");
            if (!SetChipByNumber(image.device, "6247", "")) return false;
        } else if (n == 2) {
            // The size word is upper-cased before the lookup, so "512k" matches "512K" at index 3;
            // the size is otherwise unused.
            if (FindToken(kSizes, Upper(first)) < 0) return false;
        } else if (line[0] == '<') {
            if (!reader.AddressLine(line)) return false;
        } else {
            if (!reader.ElementLine(line, first, pos)) return false;
        }
    }
    // Input with only the two header lines and no address still succeeds.
    if (reader.haveAddress) {
        if (reader.lastWasSilence) return false;
        reader.CloseSequence();
    }
    return true;
}

}  // namespace hq
