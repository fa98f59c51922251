/*
 * Keeps worksheet snapshots in a CUndo store and restores them. Push encodes the header, lines,
 * device record and names into local buffers and points undo.pending at them, in slots chosen by
 * MapOf. It then calls SaveEntry. Restore points pending at fresh buffers for RestoreEntry to
 * fill, decodes them and builds the worksheet beside the document before replacing it.
 * UndoWorksheet picks the device or worksheet path from pending.kind and pops the entry after
 * every restore that did not run out of memory.
 */
#include "hq/romf/WorksheetUndo.h"

#include <new>
#include <type_traits>
#include <vector>

#include "hq/Bytes.h"
#include "hq/MessageDetail.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/Layout.h"

namespace hq {
namespace {

// Indexed by the numeric value of WorksheetUndoKind; a kind whose entry is empty gets an empty
// label.
constexpr std::string_view kLabels[20] = {
    "&Undo [New]\tCtrl+Z",
    "&Undo [Open]\tCtrl+Z",
    "&Undo [Cut]\tCtrl+Z",
    "&Undo [Paste]\tCtrl+Z",
    "&Undo [Delete]\tCtrl+Z",
    "",
    "",
    "&Undo [Register]\tCtrl+Z",
    "&Undo [Joining]\tCtrl+Z",
    "&Undo [Partition]\tCtrl+Z",
    "&Undo [Insert Silence]\tCtrl+Z",
    "&Undo [Add Silence]\tCtrl+Z",
    "&Undo [Insert Beep]\tCtrl+Z",
    "",
    "&Undo [Insert Blank Line]\tCtrl+Z",
    "&Undo [Remove Blank Line]\tCtrl+Z",
    "&Undo [Add User No.]\tCtrl+Z",
    "&Undo [Add Phrase No.]\tCtrl+Z",
    "&Undo [Device]\tCtrl+Z",
    "&Undo [Sort]\tCtrl+Z",
};

constexpr std::int32_t kDeviceKind = static_cast<std::int32_t>(WorksheetUndoKind::Device);

// Only these three kinds store the device record and the names alongside the header and lines.
bool CarriesDocument(std::int32_t kind) {
    return kind == static_cast<std::int32_t>(WorksheetUndoKind::New) ||
           kind == static_cast<std::int32_t>(WorksheetUndoKind::Open) || kind == kDeviceKind;
}

// The layout is a U32 length and the raw bytes of PathName, then the same for DocName; DecodeNames
// reads them back in that order.
std::vector<std::uint8_t> EncodeNames(const WorksheetDocument& doc) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    w.U32(static_cast<std::uint32_t>(doc.PathName.size()));
    w.Raw({reinterpret_cast<const std::uint8_t*>(doc.PathName.data()), doc.PathName.size()});
    w.U32(static_cast<std::uint32_t>(doc.DocName.size()));
    w.Raw({reinterpret_cast<const std::uint8_t*>(doc.DocName.data()), doc.DocName.size()});
    return out;
}

bool DecodeNames(std::span<const std::uint8_t> bytes, std::string& path, std::string& name) {
    ByteReader r(bytes);
    const std::uint32_t n1 = r.U32();
    const auto p1 = r.Raw(n1);
    const std::uint32_t n2 = r.U32();
    const auto p2 = r.Raw(n2);
    // Failure is checked once, after all four reads, and path and name are assigned only if none
    // failed.
    if (r.Failed()) return false;
    path.assign(reinterpret_cast<const char*>(p1.data()), p1.size());
    name.assign(reinterpret_cast<const char*>(p2.data()), p2.size());
    return true;
}

// Where each part of a snapshot lies, by kind.
struct BlockMap {
    int header;
    int lines;
    int device;  // -1: none
    int names;   // -1: none
};

BlockMap MapOf(std::int32_t kind) {
    if (kind == kDeviceKind) return {1, 2, 0, 3};
    if (CarriesDocument(kind)) return {0, 1, 2, 3};
    return {0, 1, -1, -1};
}

int Push(const WorksheetDocument& doc, CUndo& undo, std::string_view label, std::int32_t kind) {
    std::vector<std::uint8_t> header, lines, names;
    std::array<std::uint8_t, kDeviceRecordSize> device{};
    // Everything that allocates is encoded before BeginEntry, so running out of memory returns 0
    // without starting an entry.
    try {
        const auto h = EncodeHeader(doc.Header);
        header.assign(h.begin(), h.end());
        lines = EncodeLines(doc.Lines);
        names = EncodeNames(doc);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // A fixed-size array, encoded outside the try block.
    device = EncodeDeviceRecord(doc.Device);

    const BlockMap map = MapOf(kind);
    undo.BeginEntry();
    undo.pending.kind = kind;
    undo.pending.label = std::string(label);
    // Stores addresses of the local buffers, which stay valid only until Push returns.
    auto put = [&](int i, void* data, std::size_t size) {
        undo.pending.block[static_cast<std::size_t>(i)] = data;
        undo.pending.size[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(size);
    };
    put(map.header, header.data(), header.size());
    put(map.lines, lines.data(), lines.size());
    if (map.device >= 0) put(map.device, device.data(), device.size());
    if (map.names >= 0) put(map.names, names.data(), names.size());
    // The result of SaveEntry is returned unchanged.
    const int saved = undo.SaveEntry();
    undo.pending.block.fill(nullptr);  // the sources go out of scope
    return saved;
}

UndoRestore Restore(WorksheetDocument& doc, CUndo& undo, bool deviceSnapshot) {
    UndoRestore result;
    // Every early return gives the default-constructed UndoRestore.
    if (!undo.CanUndo()) return result;
    const std::int32_t kind = undo.pending.kind;
    // A Device snapshot is restored only through RestoreDevice, and any other kind only through
    // RestoreWorksheet.
    if ((kind == kDeviceKind) != deviceSnapshot) return result;
    const BlockMap map = MapOf(kind);
    const auto sizes = undo.pending.size;
    auto sizeOf = [&](int i) { return i < 0 ? 0u : sizes[static_cast<std::size_t>(i)]; };
    // Header and lines must have their exact sizes, the device record its exact size, and the
    // names any size above zero.
    if (sizeOf(map.header) != kWorksheetHeaderSize || sizeOf(map.lines) != kWorksheetBlockSize) return result;
    // Snapshots of New and Open made without the chip (by an older build)
    // restore the worksheet alone.
    const bool hasDevice = map.device >= 0 && sizeOf(map.device) == kDeviceRecordSize;
    const bool hasNames = map.names >= 0 && sizeOf(map.names) > 0;
    if (deviceSnapshot && !hasDevice) return result;

    // The names buffer takes its stored size, which is 0 when the kind has no names slot.
    std::vector<std::uint8_t> header(kWorksheetHeaderSize), lines(kWorksheetBlockSize), device(kDeviceRecordSize),
        names(sizeOf(map.names));
    // From here pending points at these local buffers for RestoreEntry to fill.
    undo.pending.block.fill(nullptr);
    undo.pending.block[static_cast<std::size_t>(map.header)] = header.data();
    undo.pending.block[static_cast<std::size_t>(map.lines)] = lines.data();
    if (hasDevice) undo.pending.block[static_cast<std::size_t>(map.device)] = device.data();
    if (hasNames) undo.pending.block[static_cast<std::size_t>(map.names)] = names.data();
    int restored = 0;
    try {
        restored = undo.RestoreEntry();
    } catch (const std::bad_alloc&) {
        undo.pending.block.fill(nullptr);  // the buffers go
        throw;
    }
    // The pointers are cleared on every path before the buffers go out of scope.
    undo.pending.block.fill(nullptr);
    if (!restored) return result;

    WorksheetLines decoded;
    std::string path, name;
    // The decoded lines must number exactly kWorksheetLineCount.
    if (!DecodeLines(lines, decoded) || decoded.size() != kWorksheetLineCount) return result;
    if (hasNames && !DecodeNames(names, path, name)) return result;
    // The chip starts as the current device. It is replaced only by a stored record, which
    // ApplyDevice must accept before the document is touched.
    DeviceParams chip = doc.Device;
    if (hasDevice) {
        DecodeDeviceRecord(std::span<const std::uint8_t, kDeviceRecordSize>(device.data(), kDeviceRecordSize), chip);
        if (!ApplyDevice(chip)) return result;
    }

    // The worksheet is put together and laid out beside the document, which
    // takes it only once it is complete: memory that runs out on the way
    // leaves the document as it was.
    WorksheetContents restoredSheet = doc;
    restoredSheet.Header =
        DecodeHeader(std::span<const std::uint8_t, kWorksheetHeaderSize>(header.data(), kWorksheetHeaderSize));
    restoredSheet.Lines = std::move(decoded);
    if (hasDevice) restoredSheet.Device = chip;
    if (hasNames) {
        restoredSheet.PathName.swap(path);
        restoredSheet.DocName.swap(name);
    }
    SyncIdenticalVoices(restoredSheet);
    LayoutRom(restoredSheet);
    // The static_assert ensures the final move cannot throw, so the document's worksheet contents
    // are replaced whole or not at all.
    static_assert(std::is_nothrow_move_assignable_v<WorksheetContents>);
    static_cast<WorksheetContents&>(doc) = std::move(restoredSheet);
    result.ok = 1;
    // Tells the caller that the device or the names came back along with the worksheet.
    result.wholeDocument = hasDevice || hasNames;
    return result;
}

}  // namespace

std::string_view WorksheetUndoLabel(WorksheetUndoKind kind) {
    const auto k = static_cast<std::int32_t>(kind);
    // A kind outside the 20 entries gives an empty view.
    if (k < 0 || k >= 20) return {};
    return kLabels[k];
}

// The memory limit is set before the directory, and the result of SetDirectory is returned.
bool SetUpWorksheetUndo(CUndo& undo, const std::filesystem::path& folder) {
    undo.SetMemoryLimit(kUndoMemoryLimit);
    return undo.SetDirectory(folder, "H7f");
}

// Six 32-bit fields sit at offsets 0, 4, 8, 12, 16 and 20. DecodeDeviceRecord reads the same
// offsets, so the two must change together or stored snapshots would decode into the wrong fields.
// The array is zero-filled, so any bytes past offset 24 stay zero.
std::array<std::uint8_t, kDeviceRecordSize> EncodeDeviceRecord(const DeviceParams& device) {
    std::array<std::uint8_t, kDeviceRecordSize> out{};
    PutI32(out.data() + 0, device.DeviceIndex);
    PutI32(out.data() + 4, device.SerialRomIndex);
    PutI32(out.data() + 8, device.LayoutMode);
    PutI32(out.data() + 12, device.BoundaryUnit);
    PutI32(out.data() + 16, device.OscillatorKind);
    PutI32(out.data() + 20, device.OscFrequency);
    return out;
}

void DecodeDeviceRecord(std::span<const std::uint8_t, kDeviceRecordSize> bytes, DeviceParams& device) {
    device.DeviceIndex = GetI32(bytes.data() + 0);
    device.SerialRomIndex = GetI32(bytes.data() + 4);
    device.LayoutMode = GetI32(bytes.data() + 8);
    device.BoundaryUnit = GetI32(bytes.data() + 12);
    device.OscillatorKind = GetI32(bytes.data() + 16);
    device.OscFrequency = GetI32(bytes.data() + 20);
}

// Uses the caller's label instead of the one from the table.
int PushUndo(const WorksheetDocument& doc, CUndo& undo, std::string_view label, WorksheetUndoKind kind) {
    return Push(doc, undo, label, static_cast<std::int32_t>(kind));
}

int PushUndo(const WorksheetDocument& doc, CUndo& undo, WorksheetUndoKind kind) {
    return Push(doc, undo, WorksheetUndoLabel(kind), static_cast<std::int32_t>(kind));
}

int PushDeviceUndo(const WorksheetDocument& doc, CUndo& undo) {
    return Push(doc, undo, WorksheetUndoLabel(WorksheetUndoKind::Device), kDeviceKind);
}

UndoRestore RestoreWorksheet(WorksheetDocument& doc, CUndo& undo) { return Restore(doc, undo, false); }

UndoRestore RestoreDevice(WorksheetDocument& doc, CUndo& undo) { return Restore(doc, undo, true); }

UndoRestore UndoWorksheet(WorksheetDocument& doc, CUndo& undo, UserPrompt& prompt) {
    UndoRestore result;
    try {
        if (!undo.CanUndo()) return {};
        // pending.kind, read after CanUndo, gives the kind of the entry to restore.
        const bool device = undo.pending.kind == kDeviceKind;
        result = device ? RestoreDevice(doc, undo) : RestoreWorksheet(doc, undo);
    } catch (const std::bad_alloc&) {
        // The snapshot stays, for Undo once memory is back.
        prompt.Error(OutOfMemoryMessage(kFailToUndo));
        return {};
    }
    // A failed restore is reported and followed by PopEntry(0); a successful one is followed by
    // PopEntry(1).
    if (!result.ok) {
        prompt.Error(kFailToUndo);
        undo.PopEntry(0);
        return result;
    }
    undo.PopEntry(1);
    return result;
}

}  // namespace hq
