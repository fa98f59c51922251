#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "Harnesses.h"
#include "hq/RomWriterSettings.h"
#include "hq/RomfSettings.h"
#include "hq/comp/CompSettings.h"
#include "hq/ui/Placement.h"

namespace hq::fuzz {

namespace {

bool Within(int v) { return v >= -ui::kCoordinateLimit && v <= ui::kCoordinateLimit; }

// "Disp Info %d" of any of the ten items.
bool ReadsColumn(std::string_view text) {
    bool same = false;
    for (std::size_t item = 0; item < kDisplayColumnCount; ++item) {
        const std::optional<DisplayColumn> column = ParseDispInfo(text, item);
        if (!column) continue;
        HQ_FUZZ_EXPECT(column->Shown == 0 || column->Shown == 1);
        HQ_FUZZ_EXPECT(column->Order >= 1 && column->Order <= static_cast<int>(kDisplayColumnCount));
        HQ_FUZZ_EXPECT(column->ColumnId >= 10 * static_cast<int>(item + 1) &&
                       column->ColumnId < 10 * static_cast<int>(item + 1) + ColumnVariantCount(item));
        same = same || FormatDispInfo(*column) == text;
    }
    return same;
}

bool ReadsRect(std::string_view text) {
    const std::optional<ui::WindowRect> rect = ui::ParseRect(text);
    if (!rect) return false;
    HQ_FUZZ_EXPECT(Within(rect->left) && Within(rect->top) && Within(rect->right) && Within(rect->bottom));
    HQ_FUZZ_EXPECT(rect->Width() > 0 && rect->Height() > 0);
    return ui::FormatRect(*rect) == text;
}

bool ReadsPos(std::string_view text) {
    const std::optional<ui::WindowPos> pos = ui::ParsePos(text);
    if (!pos) return false;
    HQ_FUZZ_EXPECT(Within(pos->left) && Within(pos->top));
    return ui::FormatPos(*pos) == text;
}

// The ROM writer's "Pos" reads whatever it is given.
bool ReadsWriterPos(std::string_view text) {
    const auto [x, y] = ParseWindowPos(text);
    return FormatWindowPos(x, y) == text;
}

bool ReadsBufferSize(const std::string& text) {
    const int megabytes = ParseBufferMB(text);
    return IsValidBufferMB(megabytes) && std::to_string(megabytes) == text;
}

// "Interval", written with "%f".
bool ReadsInterval(const std::string& text) {
    const double seconds = ParseDecimal(text);
    char back[512];
    std::snprintf(back, sizeof back, "%f", seconds);
    return seconds > 0 && text == back;
}

}  // namespace

bool SettingsTextInput(Input input) {
    const std::string text(input.begin(), input.end());
    // Every parser sees every text.
    const bool read[] = {ReadsColumn(text),     ReadsRect(text),         ReadsPos(text),
                         ReadsWriterPos(text), ReadsBufferSize(text), ReadsInterval(text)};
    return std::find(std::begin(read), std::end(read), true) != std::end(read);
}

}  // namespace hq::fuzz
