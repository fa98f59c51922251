// Checks and texts of the Add No, Input No, Insert Silence and Insert Beep
// dialogs, and the hexadecimal number reader of the number fields.
#include "hq/romf/LineDialogs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "hq/romf/LineCommandMessages.h"

namespace hq {
namespace {

// The characters are cast to unsigned char because isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool IsBlank(const std::string& text) { return Trim(text).empty(); }

// atof of the text; a text that is no finite number reads as 0, like a
// text without digits.
double ReadDouble(const std::string& text) {
    // strtod stops at the first character that is not part of a number, so "12ms" reads as 12 and
    // "ms" reads as 0.
    const double v = std::strtod(text.c_str(), nullptr);
    return std::isfinite(v) ? v : 0.0;
}

// atoi of the text, held inside the 32-bit range.
std::int32_t ReadInt(const std::string& text) {
    // "99999999999" gives INT32_MAX instead of wrapping.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// Length text / unit, truncated towards zero, as a code 1..127; -1 when
// it lies outside.
std::int32_t LengthCode(const std::string& text, double unitMs) {
    // A unit that is not positive, including NaN, refuses every length. With a unit of 32, "100"
    // gives 3.125, which truncates to code 3. "20" gives 0 and "4096" gives 128, and both return
    // -1.
    if (!(unitMs > 0.0)) return -1;
    const double code = std::trunc(ReadDouble(text) / unitMs);
    if (code < 1.0 || code > 127.0) return -1;
    return static_cast<std::int32_t>(code);
}

// Output longer than the 64-byte buffer is cut off by snprintf.
std::string Format(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

}  // namespace

// The casts to unsigned print negative values in two's complement. First 0 with limit 256 gives
// "[0 - FF]".
std::string HexRangeText(std::int32_t first, std::int32_t limit) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "[%X - %X]", static_cast<unsigned>(first), static_cast<unsigned>(limit - 1));
    return buf;
}

// The "0x" prefix is stripped only when digits follow it, so "0x" alone fails on the 'x'. At most
// eight digits are allowed, so the largest value, 0xFFFFFFFF, fits in 64 bits. Signs and inner
// blanks are refused.
bool ParseHexNumber(std::string_view text, std::int64_t& value) {
    text = Trim(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return false;
    std::int64_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * 16 + digit;
    }
    value = v;
    return true;
}

// ---- Add No -----------------------------------------------------------------

std::string AddNoCaption(std::int32_t mode) { return mode == 1 ? "Add Phrase No." : "Add User No."; }

// Blank text gives 0, which Add User No. and Add Phrase No. treat as nothing to do.
void AcceptAddNo(AddNoData& data, const std::string& text) { data.Value = IsBlank(text) ? 0 : ReadInt(text); }

// ---- Input No ---------------------------------------------------------------

std::string InputNoCaption(std::int32_t mode) { return mode == 1 ? "Input Phrase No." : "Input User Address"; }

std::string InputNoLabel(std::int32_t mode) { return mode == 1 ? "Phrase No." : "User Address :"; }

// Blank text and bad text get different messages. The limit is widened before subtracting 1 so
// that it cannot overflow. With First 1 and Limit 0x100, "FF" is taken and "100" is refused.
bool AcceptInputNo(InputNoData& data, const std::string& text, UserPrompt& prompt) {
    const bool phrase = data.Mode == 1;
    if (IsBlank(text)) {
        prompt.Error(phrase ? romf::kUndefinedPhrase : romf::kUndefinedUserAddress);
        return false;
    }
    std::int64_t v = 0;
    if (!ParseHexNumber(text, v) || v < data.First || v > static_cast<std::int64_t>(data.Limit) - 1) {
        prompt.Error(phrase ? romf::kIllegalPhrase : romf::kIllegalUserAddress);
        return false;
    }
    data.Value = static_cast<std::int32_t>(v);
    return true;
}

// ---- Insert Silence ---------------------------------------------------------

bool SilenceInSeconds(std::int32_t romFamily) { return romFamily == 17 || romFamily == 18 || romFamily == 20; }

bool SilenceChannelEnabled(std::int32_t romFamily) { return romFamily == 8; }

// Families 17, 18 and 20 show whole milliseconds, truncated, so 0.0125 s shows as "12". The 1e6 s
// bound keeps the product inside the 32-bit range. Other families show code × unit padded to ten
// characters: code 3 with a unit of 32 gives "   96.0000".
std::string SilenceLengthText(const SilenceDialogData& data) {
    if (SilenceInSeconds(data.RomFamily)) {
        if (!(data.Seconds >= 0.0) || data.Seconds > 1.0e6) return {};
        return std::to_string(static_cast<std::int32_t>(data.Seconds * 1000.0));
    }
    if (data.Code < 1 || data.Code > 127) return {};
    return Format("%10.4f", data.Code * data.SilenceUnitMs);
}

bool AcceptSilence(SilenceDialogData& data, const std::string& lengthText, UserPrompt& prompt) {
    if (IsBlank(lengthText)) {
        prompt.Error(romf::kUndefinedLength);
        return false;
    }
    if (SilenceInSeconds(data.RomFamily)) {
        // Whole milliseconds, rounded toward zero to a multiple of 4.
        const std::int32_t v = ReadInt(lengthText) / 4 * 4;
        const std::int32_t longest = data.RomFamily == 18 ? 124 : 1024;
        if (v < 4 || v > longest) {
            prompt.Error(romf::kIllegalLength);
            return false;
        }
        data.Seconds = v * 0.001;
        return true;
    }
    // Families that keep codes share the beep's length rule: length / unit, truncated, must lie in
    // 1..127.
    const std::int32_t code = LengthCode(lengthText, data.SilenceUnitMs);
    if (code < 0) {
        prompt.Error(romf::kIllegalLength);
        return false;
    }
    data.Code = code;
    return true;
}

// ---- Insert Beep ------------------------------------------------------------

std::vector<std::string> BeepFrequencyItems(std::int32_t romFamily) {
    if (romFamily == 8) return {"0.5 kHz", "1.0 kHz", "1.3 kHz", "2.0 kHz"};
    if (romFamily == 15) return {"0.5 kHz", "1.0 kHz", "2.0 kHz"};
    return {};
}

std::vector<std::string> BeepTypeItems(std::int32_t romFamily) {
    if (romFamily == 15) return {"On/Off - 1", "On/Off - 2", "Single", "Continue"};
    return {};
}

std::vector<std::string> BeepLevelItems(std::int32_t romFamily) {
    if (romFamily == 8) return {"0.5", "0.33", "0.25", "0.125"};
    return {};
}

std::string BeepLengthText(const BeepDialogData& data) {
    if (data.RomFamily != 8 || data.Code == 0) return {};
    return Format("%10.3f", data.Code * data.SilenceUnitMs);
}

// On family 8, the length is checked before anything is written, so a refusal leaves the record
// unchanged. A negative item index, meaning no selection, keeps the earlier value. Family 15 has
// no length to check, and other families accept without any change.
bool AcceptBeep(BeepDialogData& data, int frequencyItem, int typeItem, const std::string& lengthText,
                int levelItem, UserPrompt& prompt) {
    if (data.RomFamily == 8) {
        const std::int32_t code = LengthCode(lengthText, data.SilenceUnitMs);
        if (code < 0) {
            prompt.Error(romf::kIllegalLength);
            return false;
        }
        if (frequencyItem >= 0) data.Frequency = frequencyItem;
        data.Code = code;
        if (levelItem >= 0) data.Level = levelItem;
    } else if (data.RomFamily == 15) {
        if (frequencyItem >= 0) data.Frequency = frequencyItem;
        if (typeItem >= 0) data.Type = typeItem;
    }
    return true;
}

}  // namespace hq
