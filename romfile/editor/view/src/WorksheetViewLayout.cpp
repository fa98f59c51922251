/*
 * Computes the worksheet view's geometry. A static table maps each column id to a header and a
 * width in character units. LayoutColumns turns the document's visible column list and the client
 * size into pixel edges per column, and stretches the title column over whatever width is left.
 * The hit-test and scroll helpers convert points and scroll offsets back into lines and columns.
 * They use the same kRowHeight, with row 0 reserved for the header. ColumnFromPoint reads
 * ColumnLeft up to index Count, so it needs a layout built by LayoutColumns.
 */
#include "hq/romf/WorksheetViewLayout.h"

#include <algorithm>

namespace hq {
namespace {

// Width is in character units; LayoutColumns multiplies it by kCharUnit to get pixels.
struct ColumnInfo {
    std::int32_t id;
    std::string_view header;
    int width;
};

// The sixteen column ids with their headers and widths; "Title" (40)
// takes the rest of the width, id 100's header depends on the family.
constexpr ColumnInfo kColumns[] = {
    {10, "User Adrs", 10},        {20, "Phrase", 10},        {30, "Name", 15},
    {40, "Title", 0},             {50, "Fs [kHz]", 10},      {51, "Fs [Hz]", 10},
    {52, "S. Rate [ms]", 12},     {53, "S. Rate [us]", 12},  {54, "Bit Rate [kbps]", 14},
    {60, "St / Mo", 7},           {70, "Size [word]", 10},   {71, "Size [byte]", 10},
    {80, "Time [s]", 10},         {81, "Time [ms]", 10},     {90, "Play Method", 15},
    {100, "", 30},
};

// Linear search over the table; ids not listed (for example 999 or -5 from a damaged profile)
// return null.
const ColumnInfo* FindColumn(std::int32_t id) {
    for (const ColumnInfo& c : kColumns)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

int ColumnIdWidth(std::int32_t columnId) {
    const ColumnInfo* c = FindColumn(columnId);
    // Unknown ids still get a width, so a bad id never collapses a column to zero pixels.
    return c ? c->width : kUnknownColumnWidth;
}

std::string_view ColumnHeader(std::int32_t columnId, std::int32_t romFamily) {
    // Handled before the table lookup because the table entry for this id has an empty header;
    // families other than 8 and 15 also get an empty header.
    if (columnId == kAttributeColumnId) {
        if (romFamily == 8) return "Attribute";
        if (romFamily == 15) return "Silence";
        return "";
    }
    const ColumnInfo* c = FindColumn(columnId);
    return c ? c->header : std::string_view{};
}

ColumnLayout LayoutColumns(const WorksheetDocument& doc, int width, int height) {
    ColumnLayout layout;
    layout.ClientWidth = width + 1;
    layout.ClientHeight = height + 1;
    // Rounds up so a partly visible last row counts: height 21 gives 1 row, height 22 gives 2.
    layout.VisibleRows = height > 0 ? (height + kRowHeight - 1) / kRowHeight : 0;
    // Clamping keeps a bad VisibleCount (77 or -3) from indexing past the fixed-size Ids and width
    // arrays.
    layout.Count = std::clamp<int>(doc.VisibleCount, 0, kMaxColumns);

    // The title column gets what is left after 9 reserved pixels and the fixed columns. For
    // example, width 800 with 50 fixed characters gives 801 - 9 - 400 = 392, which is 49
    // characters.
    int rest = layout.ClientWidth - 9;
    int titlePosition = -1;
    for (int i = 0; i < layout.Count; ++i) {
        const std::int32_t id = doc.VisibleColumns[static_cast<std::size_t>(i)];
        layout.Ids[static_cast<std::size_t>(i)] = id;
        if (id == kTitleColumnId) {
            // Skipping the title here leaves its pixels out of rest. If several title ids appear,
            // the last one wins.
            titlePosition = i;
            continue;
        }
        const int w = ColumnIdWidth(id);
        layout.ColumnWidth[static_cast<std::size_t>(i)] = w;
        rest -= kCharUnit * w;
    }
    // Without a title column nothing stretches; the fixed columns keep their widths and any
    // remaining width stays unused.
    if (titlePosition >= 0) {
        // With two "Title" columns (a damaged profile) the one not chosen
        // keeps width 0 and takes no pixels but its separator.
        layout.ColumnWidth[static_cast<std::size_t>(titlePosition)] =
            std::clamp(rest / kCharUnit, kTitleMinWidth, kTitleMaxWidth);
    }
    // Each edge is the previous one plus the column's pixels plus a 1-pixel separator. Widths 10,
    // 50 and 14 give edges 1, 82, 483 and 596.
    layout.ColumnLeft[0] = 1;
    for (int i = 0; i < layout.Count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        layout.ColumnLeft[u + 1] = layout.ColumnLeft[u] + kCharUnit * layout.ColumnWidth[u] + 1;
    }
    return layout;
}

int TopLineFromScroll(int scrollY) { return scrollY > 0 ? scrollY / kRowHeight : 0; }

bool IsHeaderRow(int y) { return y >= 0 && y < kRowHeight; }

int LineFromPoint(const ColumnLayout& /*layout*/, int topLine, int x, int y) {
    (void)x;
    // Integer division truncates toward zero, so y from -20 to 20 all give row 0 and are rejected
    // as header or outside.
    const int row = y / kRowHeight;
    if (row < 1) return -1;
    // Computed in long long so a huge topLine cannot overflow. Row 1 maps to topLine itself, and
    // anything at or past kWorksheetLineCount returns -1.
    const long long line = static_cast<long long>(row) + topLine - 1;
    return line >= 0 && line < static_cast<long long>(kWorksheetLineCount) ? static_cast<int>(line) : -1;
}

int ColumnFromPoint(const ColumnLayout& layout, int x, int /*y*/) {
    for (int i = 0; i < layout.Count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // The pixel at ColumnLeft[u + 1] - 1 is the separator and belongs to no column, so x = 81
        // between edges 1 and 82 returns -1.
        if (layout.ColumnLeft[u] <= x && x <= layout.ColumnLeft[u + 1] - 2) return i;
    }
    return -1;
}

// Moves only by whole rows; with less than one row above, the offset stays unchanged rather than
// clamping to 0.
int ScrollRowUp(int scrollY) { return scrollY >= kRowHeight ? scrollY - kRowHeight : scrollY; }

// The step is refused when it would reach kScrollExtent, so the offset never goes past the extent.
int ScrollRowDown(int scrollY) { return scrollY + kRowHeight < kScrollExtent ? scrollY + kRowHeight : scrollY; }

}  // namespace hq
