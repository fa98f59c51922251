#include "hq/RomTypeList.h"

#include "hq/InputFile.h"

#include <array>
#include <limits>
#include <optional>

namespace hq {

namespace {

constexpr std::size_t kMaxNameBytes = 31;

struct Field {
    std::string_view text;
    bool tabFollows = false;
};

// Fields separated by runs of TABs.  A line ending in TABs gets an empty
// last field, so every field that a TAB follows has a successor.
std::vector<Field> SplitFields(std::string_view line) {
    std::vector<Field> fields;
    std::size_t pos = 0;
    for (;;) {
        std::size_t tab = line.find('\t', pos);
        if (tab == std::string_view::npos) {
            fields.push_back({line.substr(pos), false});
            break;
        }
        fields.push_back({line.substr(pos, tab - pos), true});
        pos = line.find_first_not_of('\t', tab);
        if (pos == std::string_view::npos) {
            fields.push_back({std::string_view(), false});
            break;
        }
    }
    return fields;
}

// Hexadecimal digits; any other character counts as the digit 0.
std::uint64_t HexValue(std::string_view text) {
    std::uint64_t v = 0;
    for (char c : text) {
        int d = 0;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        v = v > (std::numeric_limits<std::uint64_t>::max() >> 4) ? std::numeric_limits<std::uint64_t>::max()
                                                                 : (v << 4) | static_cast<std::uint64_t>(d);
    }
    return v;
}

// A decimal number as the C library's atoi reads it (leading blanks, a
// sign, digits up to the first other character); saturates far beyond any
// field's limit.
long long DecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (v < 1'000'000'000) v = v * 10 + (text[i] - '0');
    }
    return negative ? -v : v;
}

std::string Truncated(std::string_view text) { return std::string(text.substr(0, kMaxNameBytes)); }

void SetBits(std::int32_t& control, int shift, int width, int value) {
    std::int32_t mask = ((1 << width) - 1) << shift;
    control = (control & ~mask) | ((value << shift) & mask);
}

// Lines of a text file with LF or CR LF ends, the line end removed.
template <typename Fn>
bool ForEachLine(const std::filesystem::path& file, Fn&& fn) {
    hq::InputFile in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!fn(std::string_view(line))) break;
    }
    return true;
}

bool IsCommentLine(std::string_view line) { return line.empty() || line.front() == '#'; }

}  // namespace

std::int32_t RomKindOfKeyword(std::string_view field) {
    static constexpr std::array<std::pair<std::string_view, std::int32_t>, 8> kKeywords{{
        {"PMx8", ROM_KIND_PMX8},
        {"Px8", ROM_KIND_PX8},
        {"Fx8", ROM_KIND_FX8},
        {"P4", ROM_KIND_P4},
        {"P8", ROM_KIND_P8},
        {"Fx16", ROM_KIND_FX16},
        {"P13", ROM_KIND_P13},
        {"P71", ROM_KIND_P71},
    }};
    for (const auto& [keyword, kind] : kKeywords) {
        if (field.size() <= keyword.size() && keyword.substr(0, field.size()) == field) return kind;
    }
    return ROM_KIND_UNKNOWN;
}

bool BaseDacCodes(int value, std::int32_t& vcc, std::int32_t& vpp) {
    switch (value) {
        case 180: vcc = 8522; vpp = 4015; return true;
        case 250: vcc = 11609; vpp = 5577; return true;
        case 500: vcc = kVcc500Code; vpp = kVpp500Code; return true;
        case 600: vcc = 27730; vpp = 13136; return true;
        default: return false;
    }
}

bool ProgramVppCode(int value, std::int32_t& vpp) {
    switch (value) {
        case 500: vpp = kVpp500Code; return true;
        case 1150: vpp = 26534; return true;
        case 1200: vpp = 27802; return true;
        case 1250: vpp = 28939; return true;
        case 1275: vpp = 29440; return true;
        case 1300: vpp = 29968; return true;
        default: return false;
    }
}

bool ProgramVccCode(int value, std::int32_t& vcc) {
    switch (value) {
        case 180: vcc = 8522; return true;
        case 250: vcc = 11609; return true;
        case 500: vcc = kVcc500Code; return true;
        case 600: vcc = 27730; return true;
        case 625: vcc = 28966; return true;
        case 650: vcc = 30208; return true;
        default: return false;
    }
}

RomLineStatus ParseRomTypeLine(std::string_view line, RomTypeInfo& info) {
    const std::vector<Field> f = SplitFields(line);
    // f[i + 1] exists whenever f[i].tabFollows.
    auto decimal = [&](std::size_t i) { return DecimalValue(f[i].text); };
    // A field of 0..100 into target.  The status that ends the line: Ok
    // when it is the line's last field (target 0, the field not read),
    // OutOfRange for a value outside; none when the value was taken.
    auto percent = [&](std::size_t i, std::int32_t& target) -> std::optional<RomLineStatus> {
        if (!f[i].tabFollows) {
            target = 0;
            return RomLineStatus::Ok;
        }
        long long v = decimal(i);
        if (v < 0 || v > 100) return RomLineStatus::OutOfRange;
        target = static_cast<std::int32_t>(v);
        return std::nullopt;
    };

    info.name = Truncated(f[0].text);
    if (!f[0].tabFollows) return RomLineStatus::Ok;
    info.text = Truncated(f[1].text);
    if (!f[1].tabFollows) return RomLineStatus::Ok;
    if (!f[2].tabFollows) return RomLineStatus::Ok;  // a size as the last field is not read
    std::uint64_t size = HexValue(f[2].text);
    if (size > std::numeric_limits<std::uint32_t>::max()) return RomLineStatus::OutOfRange;
    info.size = static_cast<std::uint32_t>(size);

    std::int32_t kind = RomKindOfKeyword(f[3].text);
    if (!f[3].tabFollows) kind = ROM_KIND_UNKNOWN;
    info.kind = kind;
    if (kind == ROM_KIND_UNKNOWN) return RomLineStatus::UnknownKind;
    if (kind == ROM_KIND_FX8) {
        info.eraseFirst = 1;
        info.control = 0x80;
        info.vccProgram = kVcc500Code;
        info.vppProgram = kVpp500Code;
    }

    // Fields 4 and 5: 0..100; as the last field of the line not read.
    for (std::size_t i : {std::size_t{4}, std::size_t{5}}) {
        std::int32_t& target = i == 4 ? info.fpgaImage : info.extraNumber;
        if (const auto end = percent(i, target)) return *end;
    }

    info.extraWord = static_cast<std::uint16_t>(HexValue(f[6].text));
    if (!f[6].tabFollows) return RomLineStatus::Ok;

    if (!f[7].tabFollows) {
        info.vppProgram = 0;
        return RomLineStatus::Ok;
    }
    long long base = decimal(7);
    if (base < 0 || base > 600) return RomLineStatus::OutOfRange;
    BaseDacCodes(static_cast<int>(base), info.vccBase, info.vppBase);

    if (!f[8].tabFollows) {
        info.vppProgram = 0;
        return RomLineStatus::Ok;
    }
    long long vpp = decimal(8);
    if (vpp < 0 || vpp > 1300) return RomLineStatus::OutOfRange;
    ProgramVppCode(static_cast<int>(vpp), info.vppProgram);

    long long vcc = decimal(9);
    if (vcc < 0 || vcc > 700) return RomLineStatus::OutOfRange;
    ProgramVccCode(static_cast<int>(vcc), info.vccProgram);
    if (!f[9].tabFollows) return RomLineStatus::Ok;

    // Fields 10 and 11: 0..100 into bits 0-2 and 3-4 of the control byte.
    for (std::size_t i : {std::size_t{10}, std::size_t{11}}) {
        std::int32_t& target = i == 10 ? info.timing10 : info.timing11;
        if (const auto end = percent(i, target)) return *end;
        const std::int32_t v = target;
        if (i == 10) {
            SetBits(info.control, 0, 3, v <= 25 ? 0 : v <= 50 ? 1 : 2);
        } else {
            SetBits(info.control, 3, 2, v <= 10 ? 0 : v <= 25 ? 1 : v <= 50 ? 2 : 0);
        }
    }

    // Field 12 is applied only when a TAB follows it; as the last field of
    // the line it is passed over and the control byte keeps bits 5-6.
    if (!f[12].tabFollows) {
        info.timing12 = 0;
        return RomLineStatus::Ok;
    }
    long long t12 = decimal(12);
    if (t12 < 0 || t12 > 3) {
        SetBits(info.control, 5, 2, 0);
        return RomLineStatus::OutOfRange;
    }
    info.timing12 = static_cast<std::int32_t>(t12);
    SetBits(info.control, 5, 2, static_cast<int>(t12));
    return RomLineStatus::Ok;
}

std::vector<RomGroup> ReadRomGroups(const std::filesystem::path& listFile) {
    std::vector<RomGroup> groups;
    bool orphan = false;
    ForEachLine(listFile, [&](std::string_view line) {
        if (IsCommentLine(line)) return true;
        if (line.front() == '%') {
            groups.push_back({std::string(line.substr(1)), {}});
            return true;
        }
        if (groups.empty()) {
            orphan = true;  // a type before any group empties the lists
            return false;
        }
        std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos) groups.back().types.emplace_back(line.substr(0, tab));
        return true;
    });
    if (orphan) groups.clear();
    return groups;
}

int LookUpRomType(const std::filesystem::path& listFile, std::string_view name, RomTypeInfo& info) {
    info = RomTypeInfo{};
    int result = ROM_LOOKUP_NOT_FOUND;
    bool opened = ForEachLine(listFile, [&](std::string_view line) {
        if (IsCommentLine(line) || line.front() == '%') return true;
        if (line.substr(0, line.find('\t')) != name) return true;
        switch (ParseRomTypeLine(line, info)) {
            case RomLineStatus::Ok: result = ROM_LOOKUP_OK; break;
            case RomLineStatus::UnknownKind: result = ROM_LOOKUP_UNKNOWN_KIND; break;
            case RomLineStatus::OutOfRange: result = ROM_LOOKUP_OUT_OF_RANGE; break;
        }
        return false;
    });
    if (!opened) return ROM_LOOKUP_NO_FILE;
    return result;
}

}  // namespace hq
