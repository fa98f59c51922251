// The ROM layout: where every voice of a worksheet lies in the chip's voice
// ROM.  A pure computation: it gives each laid-out line its addresses
// (romStart, romEnd, romDataEnd) and the derived values of RomFamily 6, 7, 9
// and 16, and returns the data end and the sequence-table figures.  It never
// fails, shows nothing and writes no file.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "hq/romf/DeviceParams.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {

struct WorksheetContents;

// What one layout run gives besides the line fields.  Every field is set by
// every run, so nothing of an earlier layout (or an earlier chip) remains.
struct LayoutResult {
    // First address after everything laid out, tails included; 0 when no
    // line was laid out.
    int32_t DataEnd = 0;
    // RomFamily 16: end code of the last phrase given new addresses; 0 when
    // none was.
    int32_t LastEndCode = 0;
    // RomFamily 17, 18, 20: [0] end of the sequence table (= DataEnd),
    // [1] its size in bytes, [2] 1 when the 20-byte silent block follows
    // the data, [3] user address of the last used line (+ 1 for stereo),
    // [4] phrase number of the last voice line given new addresses (+ 1 for
    // stereo).  Other families: 0, 0, 0, -1, -1.
    std::array<int32_t, 5> SeqArea = {0, 0, 0, -1, -1};
    // Whether any line was laid out.  A voice of 0 or 1 samples can occupy
    // no bytes, so the data end alone cannot tell an empty layout.
    bool LaidOut = false;
};

// Where a line of a family goes and how much room it takes.
struct LineFootprint {
    int64_t Advance = 0;   // bytes the running address grows by, padding included
    int64_t DataSize = 0;  // bytes of the data itself
};

// First address of the voice data of a RomFamily (room for the tables each
// image begins with); 0 for families without layout.
int32_t FamilyDataStart(int32_t romFamily);

// The room a voice of `sampleCount` samples per channel takes in RomFamily
// `romFamily` with `method`, stereo or mono, in continuous (layoutMode 0) or
// boundary-unit (layoutMode 1) layout.  Families 6, 7 and 9 count whole
// 128-byte blocks, family 16 whole 0x800-byte units.  The even-address
// alignment of 16-bit voices in families 18 and 20 is not part of it.
LineFootprint LineLayoutSize(int32_t romFamily, CodingMethod method, int32_t sampleCount,
                             bool stereo, int32_t layoutMode, int32_t boundaryUnit);

// Lays out `lines` (the worksheet's lines in index order) for `device`.
// Lines that are laid out get their address fields and derived values;
// every other line keeps its fields as they were.
LayoutResult LayoutLines(std::span<WorksheetLine> lines, const DeviceParams& device);

// Lays out a worksheet's lines for its chip and stores the results in its
// DataEnd, LastEndCode, SeqArea and LaidOut.
void LayoutRom(WorksheetContents& document);

}  // namespace hq
