/*
 * Helpers for the Setup dialog pages. They convert document fields to the texts and numbers the
 * pages show and back, validate the create page, and keep the column display orders consistent.
 * SetupValuesOf reads a document into SetupValues, and OnOptionsSetup writes them back.
 */
#include "hq/romf/SetupPages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hq/romf/RomfSettings.h"

namespace hq {

std::optional<std::string> LeaveCreatePage(std::string_view playBufferText, std::string_view blankDataText,
                                           std::string_view title, SetupValues& values) {
    // Fields are checked in order and the first failure returns. playBufferMB is stored before the
    // blank data is checked, so a blank-data error leaves it already updated.
    if (playBufferText.empty()) return kMsgNoPlayBufferSize;
    const std::string buffer(playBufferText);
    const long mb = std::strtol(buffer.c_str(), nullptr, 10);
    if (mb < 1 || mb > 0x7FFFFFFF) return kMsgBadPlayBufferSize;
    values.playBufferMB = static_cast<std::int32_t>(mb);

    if (blankDataText.empty()) return kMsgNoBlankData;
    const std::string blank(blankDataText);
    // Blank data is hexadecimal: "FF" gives 255 and "100" gives 256, which is rejected. Text that
    // is not hex parses as 0 and is accepted.
    const long b = std::strtol(blank.c_str(), nullptr, 16);
    if (b < 0 || b > 255) return kMsgBadBlankData;
    values.blankData = static_cast<std::int32_t>(b);

    values.title = std::string(title);
    return std::nullopt;
}

std::string PlayBufferText(std::int32_t megabytes) { return std::to_string(megabytes); }

std::string BlankDataText(std::int32_t blankData) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(blankData));
    return text;
}

// Shifts the other columns so the orders stay a permutation. For example, moving the column with
// order 3 to order 1 raises orders 1 and 2 to 2 and 3. An index past the end is ignored.
void MoveColumnOrder(std::array<DisplayColumn, kDisplayColumnCount>& items, std::size_t k, std::int32_t newOrder) {
    if (k >= items.size()) return;
    const std::int32_t old = items[k].Order;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == k) continue;
        std::int32_t& o = items[i].Order;
        if (newOrder < old && o >= newOrder && o < old)
            ++o;
        else if (newOrder > old && o > old && o <= newOrder)
            --o;
    }
    items[k].Order = newOrder;
}

std::vector<std::string> ColumnContents(std::size_t k) {
    static const std::vector<std::string> kContents[kDisplayColumnCount] = {
        {"User Adrs"},
        {"Phrase"},
        {"Name"},
        {"Title"},
        {"Fs [kHz]", "Fs [Hz]", "S. Rate [ms]", "S. Rate [us]", "Bit Rate [kbps]"},
        {"St / Mo"},
        {"Size [word]", "Size [byte]"},
        {"Time [s]", "Time [ms]"},
        {"Play Method"},
        {"Attribute/Silence/Level"},
    };
    return k < kDisplayColumnCount ? kContents[k] : std::vector<std::string>{};
}

int ContentsIndex(std::size_t k, std::int32_t columnId) {
    // Column ids are 10 * (k + 1) plus a contents index. For example, k = 4 with id 52 gives 2,
    // which is "S. Rate [ms]". An id outside the list gives -1.
    const auto index = static_cast<std::int64_t>(columnId) - 10 * static_cast<std::int64_t>(k + 1);
    return index >= 0 && index < static_cast<std::int64_t>(ColumnContents(k).size()) ? static_cast<int>(index) : -1;
}

// The last column offers 10 order choices and the others 9.
int OrderChoices(std::size_t k) { return k + 1 == kDisplayColumnCount ? 10 : 9; }

bool AnyColumnShown(const std::array<DisplayColumn, kDisplayColumnCount>& items) {
    for (const DisplayColumn& c : items)
        if (c.Shown == 1) return true;
    return false;
}

SetupValues SetupValuesOf(const WorksheetDocument& doc) {
    SetupValues v;
    v.title = ReadText(doc.Header.title);
    v.binaryMake = doc.BinaryMake;
    // Two bytes per sample: 2097152 samples give 2097152 * 2 / 1048576 = 4 MB. The division rounds
    // down.
    v.playBufferMB = static_cast<std::int32_t>(static_cast<std::int64_t>(doc.PlayBufferSize) * 2 / 1048576);
    v.blankData = doc.BlankData;
    v.lineColor = doc.LineColor;
    v.dispInfo = doc.DispInfo;
    return v;
}

// The inverse of SetupValuesOf's conversion. It is 64-bit, so a large MB count cannot overflow
// before the caller's range check.
std::int64_t PlayBufferSamples(std::int32_t megabytes) { return static_cast<std::int64_t>(megabytes) * 1048576 / 2; }

}  // namespace hq
