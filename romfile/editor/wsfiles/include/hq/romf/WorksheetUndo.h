// Undo of worksheet commands: every command that changes the worksheet
// first stores a snapshot of the whole worksheet in the document's undo
// store under a label that the Edit menu's Undo item then shows; Undo puts
// the newest snapshot back.
//
// Snapshot blocks: block 0 the 162-byte header, block 1 the 573440-byte
// line block.  New and Open add block 2, the 24-byte device record, and
// block 3, the document's path and name; the Device command stores the
// device record first: block 0 device record, block 1 header, block 2
// lines, block 3 path and name.  Device record: six little-endian i32,
// DeviceIndex, SerialRomIndex, LayoutMode, BoundaryUnit, OscillatorKind,
// OscFrequency.  Path and name: u32 length and bytes of PathName, then the
// same for DocName.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "hq/Prompt.h"
#include "hq/Undo.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

enum class WorksheetUndoKind : std::int32_t {
    New = 0,
    Open = 1,
    Cut = 2,
    Paste = 3,
    Delete = 4,
    Register = 7,
    Joining = 8,
    Partition = 9,
    InsertSilence = 10,
    AddSilence = 11,
    InsertBeep = 12,
    InsertBlankLine = 14,
    RemoveBlankLine = 15,
    AddUserNo = 16,
    AddPhraseNo = 17,
    Device = 18,
    Sort = 19,
};

// "&Undo [New]\tCtrl+Z" ... "&Undo [Sort]\tCtrl+Z"; "" for the unused
// kinds 5, 6, 13 and anything outside 0..19.
std::string_view WorksheetUndoLabel(WorksheetUndoKind kind);

inline constexpr std::size_t kDeviceRecordSize = 24;
inline constexpr const char* kFailToUndo = "Fail to undo error.";

// The undo store configuration of the ROM file editor (five snapshots,
// 52-byte labels) is UndoConfig::RomFile(); this sets its memory limit
// (0x800000 bytes) and its spill-file folder with the prefix "H7f".
bool SetUpWorksheetUndo(CUndo& undo, const std::filesystem::path& folder);

std::array<std::uint8_t, kDeviceRecordSize> EncodeDeviceRecord(const DeviceParams& device);
// Puts the six values back into device (nothing else).
void DecodeDeviceRecord(std::span<const std::uint8_t, kDeviceRecordSize> bytes, DeviceParams& device);

// Stores the worksheet snapshot of a command (header and lines; for New
// and Open also the chip, path and name) under `label`.  1 stored, 0 when
// the store could not write its spill file.
int PushUndo(const WorksheetDocument& doc, CUndo& undo, std::string_view label, WorksheetUndoKind kind);
// The same with the label of the kind.
int PushUndo(const WorksheetDocument& doc, CUndo& undo, WorksheetUndoKind kind);
// The Options > Device snapshot (kind 18): the chip's settings before the
// change, header, lines, path and name.
int PushDeviceUndo(const WorksheetDocument& doc, CUndo& undo);

// What a restore put back.
struct UndoRestore {
    int ok = 0;                 // 1 restored, 0 the store could not restore
    bool wholeDocument = false; // chip, path and name came back too (New,
                                // Open, Device): the caller retitles the
                                // window and marks the document modified
};

// Restores the newest snapshot's worksheet (and, when the snapshot holds
// them, chip, path and name), then shares identical voices again and lays
// the ROM out.  The snapshot stays on the stack.  Memory that runs out
// while the snapshot is read throws std::bad_alloc, the worksheet as it
// was.
UndoRestore RestoreWorksheet(WorksheetDocument& doc, CUndo& undo);
// The same for a kind-18 snapshot: the device record's six values are
// applied to the chip before the worksheet comes back.
UndoRestore RestoreDevice(WorksheetDocument& doc, CUndo& undo);

// Edit > Undo: kind 18 through RestoreDevice, any other through
// RestoreWorksheet; success drops the newest snapshot, failure shows
// "Fail to undo error." (stop icon) and drops every snapshot, except when
// memory ran out: the message then gives the system's reason and every
// snapshot stays.  ok 0 also when there is nothing to undo (no message).
UndoRestore UndoWorksheet(WorksheetDocument& doc, CUndo& undo, UserPrompt& prompt);

}  // namespace hq
