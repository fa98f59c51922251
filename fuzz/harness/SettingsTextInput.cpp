#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "Harnesses.h"
#include "hq/RomWriterSettings.h"
#include "hq/romf/RomfSettings.h"
#include "hq/comp/CompSettings.h"
#include "hq/ui/Placement.h"

namespace hq::fuzz {

namespace {

bool Within(int v) { return v >= -ui::kCoordinateLimit && v <= ui::kCoordinateLimit; }

// A "Disp Info %d" text: its values are kept as read (an order outside
// 1..10 is never shown but is written back), so a text in the written form
// reads back to itself.
bool ReadsColumn(std::string_view text) {
    const DisplayColumn column = ParseDispInfo(text);
    HQ_FUZZ_EXPECT(column.Shown == 0 || column.Shown == 1);
    return FormatDispInfo(column) == text;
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
