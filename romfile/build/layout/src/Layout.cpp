// Address layout of the voice ROM for the twenty ROM families.
#include <string>
#include <string_view>
#include <unordered_map>

#include "hq/CeilDiv.h"
#include "hq/romf/Layout.h"

namespace hq {

namespace {

// Addresses are 32-bit fields; a running address beyond that range (only
// absurd sample counts get there) wraps instead of overflowing.
int32_t Address(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// How a family picks and closes its lines.
struct FamilyRule {
    int32_t DataStart;
    bool VoiceLinesOnly;  // false: every used line (families without edit ROM)
    bool Shares;          // identical voices stored once
};

bool HasLayout(int32_t family) {
    return family >= kRomFamilyMin && family <= kRomFamilyMax && family != 12;
}

FamilyRule RuleOf(int32_t family) {
    switch (family) {
    case 1: return {0x220, false, true};
    case 2: return {0x400, false, true};
    case 3:
    case 4: return {0, false, true};
    case 5: return {0x200, false, false};
    case 6: return {0, false, true};
    case 7: return {0x800, false, true};
    case 8: return {0xB00, true, true};
    case 9: return {0x800, true, true};
    case 10: return {0x560, true, true};
    case 11: return {0x880, true, true};
    case 13: return {0, true, true};
    case 14: return {0x300, true, true};
    case 15: return {0x7C8, true, true};
    case 16: return {0x1000, true, true};
    case 17: return {0x900, true, true};
    case 18: return {0x800, true, true};
    case 19: return {0, true, true};
    case 20: return {0x808, true, true};
    default: return {0, true, false};
    }
}

// Bytes of one channel in the families whose size depends on the method
// only.  Methods a family does not list do not occur on its chips; they
// are counted one byte per sample.
int64_t ChannelBytes(int32_t family, CodingMethod method, int64_t n) {
    const auto m = static_cast<uint32_t>(method);
    switch (family) {
    case 13:
        if (m == 1 || m == 5) return CeilDiv(n, 2);
        if (m == 4) return 2 * n;
        return n;
    case 15:
        if (m == 5) return CeilDiv(n, 2);
        return n;
    case 17:
    case 18:
        if (m == 0) return CeilDiv(n, 4);
        if (m == 1 || m == 5) return CeilDiv(n, 2);
        if (m == 4) return 2 * n;
        return n;
    case 19:
        switch (m) {
        case 0: {
            const int64_t c = CeilDiv(n, 4);
            return c + 2 * CeilDiv(c, 510);
        }
        case 1:
        case 5: {
            const int64_t c = CeilDiv(n, 2);
            return c + 2 * CeilDiv(c, 510);
        }
        case 7:
        case 8:
        case 9:
        case 11: return n + 2 * CeilDiv(n, 510);
        case 4: return 2 * n;
        default: return n;
        }
    case 20:
        if (m == 0) return CeilDiv(n, 4);
        if (m == 1) return CeilDiv(n, 2);
        if (m == 2 || m == 3) return n;
        return 2 * n;
    default:
        return n;
    }
}

// Continuous: the data back to back.  Boundary unit: each piece rounded up
// to whole units.  A unit below 1 cannot round and counts as continuous.
LineFootprint Bounded(int64_t piece, int64_t pieces, int32_t layoutMode, int32_t boundaryUnit) {
    LineFootprint f;
    f.DataSize = piece * pieces;
    if (layoutMode == 1 && boundaryUnit >= 1) {
        f.Advance = boundaryUnit * CeilDiv(piece, boundaryUnit) * pieces;
    } else {
        f.Advance = f.DataSize;
    }
    return f;
}

LineFootprint Same(int64_t size) { return {size, size}; }

// Families 6, 7 and 9 store whole 128-byte blocks.
LineFootprint Blocks(CodingMethod method, int64_t n) {
    if (method == CodingMethod::Adpcm_4bit) {
        const int64_t b = n / 2;
        return {128 * CeilDiv(b, 128), b};
    }
    const int64_t k = CeilDiv(n, 340);
    return {128 * k, 128 * k};
}

}  // namespace

int32_t FamilyDataStart(int32_t romFamily) {
    return HasLayout(romFamily) ? RuleOf(romFamily).DataStart : 0;
}

LineFootprint LineLayoutSize(int32_t romFamily, CodingMethod method, int32_t sampleCount,
                             bool stereo, int32_t layoutMode, int32_t boundaryUnit) {
    // A negative count only comes from a damaged line; it takes no room.
    const int64_t n = sampleCount < 0 ? 0 : sampleCount;
    switch (romFamily) {
    case 1: {
        const int64_t b = n / 2;
        return Same(b + CeilDiv(b, 127) + 1);
    }
    case 2:
    case 5: return Same(n / 2);
    case 3:
    case 4: return Bounded(n / 2, 1, layoutMode, boundaryUnit);
    case 6:
    case 9: return Blocks(method, n);
    case 7: return Blocks(method, n & ~int64_t{1});
    case 8:
        if (method == CodingMethod::Melody) return Same(n);
        if (method == CodingMethod::Adpcm_4bit) {
            const int64_t b = n / 2;
            return Same(b + CeilDiv(b, 255) + 1);
        } else {
            const int64_t b = n & ~int64_t{1};
            return Same(b + CeilDiv(b, 254) + 1);
        }
    case 10:
    case 11:
    case 14: return Same(n);
    case 13: return Bounded(ChannelBytes(13, method, n), stereo ? 2 : 1, layoutMode, boundaryUnit);
    case 15: return Same(ChannelBytes(15, method, n));
    case 16: return {0x800 * CeilDiv(n, 0x800), n};
    case 17:
    case 18:
    case 20: return Same(ChannelBytes(romFamily, method, n) * (stereo ? 2 : 1));
    case 19: return Bounded(ChannelBytes(19, method, n), 1, layoutMode, boundaryUnit);
    default: return {};
    }
}

namespace {

// The unit counter of RomFamily 16: positions (T, S, C) of 200-sample units,
// S = 0..79, C = 0..15, code = (T * 128 + S) * 16 + C.
class Family16Codes {
public:
    // Start and end code of the next phrase of n samples; moves on to the
    // phrase after it.
    std::pair<int32_t, int32_t> Next(int64_t n) {
        const int32_t start = Code(t_, s_, 0);
        const int64_t u = CeilDiv(n, 200);
        uint16_t t = static_cast<uint16_t>(t_ + u / 1280);
        const int64_t r = u % 1280;
        int32_t s = s_ + static_cast<int32_t>(r / 16);
        int32_t c = static_cast<int32_t>(r % 16);
        if (s > 79) {
            s -= 80;
            t = static_cast<uint16_t>(t + 1);
        }
        // The end is the last unit of the phrase.
        if (c == 0) {
            c = 15;
            if (s == 0) {
                s = 79;
                t = static_cast<uint16_t>(t - 1);
            } else {
                s -= 1;
            }
        } else {
            c -= 1;
        }
        const int32_t end = Code(t, s, c);
        s_ = s + 1;
        t_ = t;
        if (s_ > 79) {
            s_ -= 80;
            t_ = static_cast<uint16_t>(t_ + 1);
        }
        return {start, end};
    }

private:
    static int32_t Code(uint16_t t, int32_t s, int32_t c) { return (t * 128 + s) * 16 + c; }
    uint16_t t_ = 0;
    int32_t s_ = 0;
};

// The path up to its terminating NUL, compared byte for byte.
std::string_view PathOf(const WorksheetLine& line) {
    size_t n = 0;
    while (n < line.path.size() && line.path[n] != '\0') ++n;
    return std::string_view(line.path.data(), n);
}

void CopyLayoutFields(const WorksheetLine& from, WorksheetLine& to, int32_t family) {
    to.romStart = from.romStart;
    to.romEnd = from.romEnd;
    to.romDataEnd = from.romDataEnd;
    if (family == 6 || family == 7 || family == 9) {
        for (int i = 0; i < 3; ++i) to.attribute[i] = from.attribute[i];
    } else if (family == 16) {
        for (int i = 0; i < 2; ++i) to.attribute[i] = from.attribute[i];
    }
}

bool IsSequenceFamily(int32_t family) { return family == 17 || family == 18 || family == 20; }

}  // namespace

LayoutResult LayoutLines(std::span<WorksheetLine> lines, const DeviceParams& device) {
    LayoutResult result;
    const int32_t family = device.RomFamily;
    if (!HasLayout(family)) {
        return result;
    }
    const FamilyRule rule = RuleOf(family);
    const bool sequences = IsSequenceFamily(family);

    int64_t a = rule.DataStart;
    Family16Codes codes;
    // First line of each (path, method): the one later copies share.
    std::unordered_map<std::string, size_t> firstOf;

    for (size_t i = 0; i < lines.size(); ++i) {
        WorksheetLine& line = lines[i];
        if (line.used == 0) {
            continue;
        }
        const bool voice = line.kind == LineKind::Voice;
        const bool stereo = line.stereo != 0;
        const bool qualifies = voice || !rule.VoiceLinesOnly;
        bool isNew = false;

        if (qualifies) {
            std::string key;
            if (rule.Shares) {
                const std::string_view path = PathOf(line);
                key.reserve(path.size() + 1);
                key.push_back(static_cast<char>(static_cast<uint32_t>(line.method)));
                key.append(path);
            }
            const auto shared = rule.Shares ? firstOf.find(key) : firstOf.end();
            if (shared != firstOf.end()) {
                CopyLayoutFields(lines[shared->second], line, family);
            } else {
                if ((family == 18 || family == 20) && line.method == CodingMethod::StraightPcm16 &&
                    (a & 1) != 0) {
                    ++a;  // 16-bit data starts at an even address
                }
                const LineFootprint f = LineLayoutSize(family, line.method, line.sampleCount, stereo,
                                                       device.LayoutMode, device.BoundaryUnit);
                const int64_t start = a;
                a += f.Advance;
                line.romStart = Address(start);
                line.romEnd = Address(a - 1);
                line.romDataEnd = Address(start + f.DataSize - 1);
                if (family == 6 || family == 7 || family == 9) {
                    line.attribute[0] = (line.romStart >> 7) & 0xFFFF;
                    line.attribute[1] = (line.romDataEnd >> 7) & 0xFFFF;
                    if (line.method == CodingMethod::Adpcm_4bit) {
                        line.attribute[2] = line.romDataEnd & 0x7F;
                    } else {
                        int64_t n = line.sampleCount < 0 ? 0 : line.sampleCount;
                        if (family == 7) n &= ~int64_t{1};
                        line.attribute[2] = static_cast<int32_t>(n % 340);
                    }
                } else if (family == 16) {
                    const auto [startCode, endCode] =
                        codes.Next(line.sampleCount < 0 ? 0 : line.sampleCount);
                    line.attribute[0] = startCode;
                    line.attribute[1] = endCode;
                    result.LastEndCode = endCode;
                }
                if (rule.Shares && voice) {
                    firstOf.emplace(std::move(key), i);
                }
                result.LaidOut = true;
                isNew = true;
            }
        }

        if (sequences) {
            if (voice && isNew) {
                result.SeqArea[4] = line.phraseNumber + (stereo ? 1 : 0);
            }
            if (line.chained == 1) {
                const int32_t element = voice ? 8 : (family == 17 ? 1 : 2);
                result.SeqArea[1] += element * (stereo ? 2 : 1);
            }
            result.SeqArea[3] = line.userAddress + (stereo ? 1 : 0);
        }

        if (family == 5 && qualifies) {
            break;  // one voice only
        }
    }

    if (!result.LaidOut) {
        return result;  // DataEnd 0
    }
    switch (family) {
    case 1: a += 2; break;
    case 5: a += 0x400; break;
    case 8:
        if (device.DeviceIndex != 15) a += 3;  // KVK3317 has no end marker
        break;
    case 17:
    case 18:
        a += result.SeqArea[1];
        if (result.SeqArea[4] <= 254) {
            result.SeqArea[2] = 1;
            a += 20;
        }
        result.SeqArea[0] = Address(a);
        break;
    case 20:
        a += result.SeqArea[1];
        result.SeqArea[0] = Address(a);
        break;
    default: break;
    }
    result.DataEnd = Address(a);
    return result;
}

}  // namespace hq
