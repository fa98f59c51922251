/*
 * Builds and resets the worksheet data declared in the header: two strengths of line blanking, the
 * blank 1024-line block, the default view columns, and the document's constructor, column rebuild
 * and new-worksheet reset. InitLine and ClearLine share BlankVoice and differ only in which
 * sequence and ROM fields they also reset.
 */
#include "hq/romf/WorksheetDocument.h"

#include "hq/romf/Catalogue.h"

namespace hq {

namespace {

// The fields that InitLine and ClearLine both blank: the marks and the
// voice of the line.
void BlankVoice(WorksheetLine& line) {
    line.used = 0;
    line.selected = 0;
    line.phraseNumber = 0;
    line.path.fill('\0');
    line.name.fill('\0');
    line.title.fill('\0');
    line.samplingRate = 8000;
    line.stereo = 0;
    line.sampleCount = 0;
    line.seconds = 0.0;
    line.method = CodingMethod::Adpcm2_2bit;
    line.singleFlag = 0;
}

}  // namespace

void InitLine(WorksheetLine& line) {
    BlankVoice(line);
    // These -1 values are what a blank line carries at offsets 504, 508 and 512 (four 0xFF bytes
    // each); ClearLine leaves these fields as they are.
    line.romStart = -1;
    line.romEnd = -1;
    line.romDataEnd = -1;
    line.attribute.fill(0);
    line.fileTime = 0;
}

void ClearLine(WorksheetLine& line) {
    BlankVoice(line);
    line.chained = 0;
    line.position = ChainPosition::None;
    line.kind = LineKind::Voice;
    line.userAddress = 0;
}

WorksheetLines MakeBlankLines() {
    // Value-initialisation leaves zero in the fields InitLine skips, so every line of a fresh
    // block has position value 0 (First) and kind Voice, not None.
    WorksheetLines lines(kWorksheetLineCount);  // value-initialised
    for (auto& line : lines) InitLine(line);
    return lines;
}

std::array<DisplayColumn, kDisplayColumnCount> DefaultDisplayColumns() {
    std::array<DisplayColumn, kDisplayColumnCount> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i + 1);
        columns[i] = {1, 10 * n, n};
    }
    return columns;
}

WorksheetDocument::WorksheetDocument() {
    Device = MakeDeviceParams(kDefaultDeviceIndex);
    RebuildVisibleColumns();
}

void WorksheetDocument::RebuildVisibleColumns() {
    VisibleColumns.fill(0);
    VisibleCount = 0;
    // Each order 1..10 adds at most one id, so VisibleCount never passes 10 and the index stays in
    // range; an entry whose Order is outside 1..10 is never matched.
    for (std::int32_t order = 1; order <= static_cast<std::int32_t>(kDisplayColumnCount); ++order) {
        for (const DisplayColumn& c : DispInfo) {
            if (c.Order == order && c.Shown == 1) {
                VisibleColumns[static_cast<std::size_t>(VisibleCount++)] = c.ColumnId;
                break;
            }
        }
    }
}

void WorksheetDocument::NewWorksheet() {
    Header.version = 1;
    Header.title.fill('\0');
    Lines = MakeBlankLines();
    PathName = "Untitled.rmf";
    DocName = "Untitled";
}

}  // namespace hq
