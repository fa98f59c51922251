// Undo spill files damaged or cut short behind the store's back: a snapshot
// is spilled, its ".UDF" file replaced by arbitrary bytes, and restored into
// buffers of exactly the saved sizes.  The restore reads what the file
// holds and no more, and never writes past a destination.
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <vector>

#include "hq/FuzzScratch.h"
#include "hq/Undo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < hq::kUndoBlocks) return 0;
    hq::CUndo undo(hq::UndoConfig::RomFile());
    undo.SetDirectory(hq::fuzz::ScratchFolder() / "Undo", "H7f");
    undo.SetMemoryLimit(0);  // every snapshot goes to a spill file

    // Block sizes from the first bytes, contents from a pattern.
    std::array<std::vector<std::uint8_t>, hq::kUndoBlocks> blocks;
    undo.BeginEntry();
    undo.pending.kind = 1;
    undo.pending.label = "&Undo [Fuzz]\tCtrl+Z";
    for (int i = 0; i < hq::kUndoBlocks; ++i) {
        blocks[i].assign(data[i] * 3u, static_cast<std::uint8_t>(i + 1));
        undo.pending.block[i] = blocks[i].empty() ? nullptr : blocks[i].data();
        undo.pending.size[i] = static_cast<std::uint32_t>(blocks[i].size());
    }
    if (!undo.SaveEntry()) return 0;

    // The rest of the input becomes the spill file.
    const std::string file = undo.CanUndo() ? undo.pending.file : std::string();
    if (!file.empty()) {
        std::ofstream out(undo.SpillPath(file), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + hq::kUndoBlocks),
                  static_cast<std::streamsize>(size - hq::kUndoBlocks));
    }
    std::array<std::vector<std::uint8_t>, hq::kUndoBlocks> back;
    for (int i = 0; i < hq::kUndoBlocks; ++i) {
        back[i].assign(blocks[i].size(), 0);
        undo.pending.block[i] = back[i].empty() ? nullptr : back[i].data();
    }
    undo.RestoreEntry();
    undo.PopEntry(1);
    return 0;
}
