/*
 * Saves one undo snapshot whose block sizes come from the first kUndoBlocks input bytes,
 * overwrites its spill file with the remaining bytes, and restores it into zeroed buffers of the
 * same sizes; the entry is popped whether or not the restore succeeds.
 */
#include <array>
#include <fstream>
#include <vector>

#include "Harnesses.h"
#include "hq/FuzzScratch.h"
#include "hq/Undo.h"

namespace hq::fuzz {

bool UndoSpillInput(Input input) {
    if (input.size() < kUndoBlocks) return false;
    CUndo undo(UndoConfig::RomFile());
    undo.SetDirectory(ScratchFolder() / "Undo", "H7f");
    undo.SetMemoryLimit(0);  // every snapshot goes to a spill file

    // Block sizes from the first bytes, contents from a pattern.
    std::array<std::vector<std::uint8_t>, kUndoBlocks> blocks;
    undo.BeginEntry();
    undo.pending.kind = 1;
    undo.pending.label = "&Undo [Fuzz]\tCtrl+Z";
    for (int i = 0; i < kUndoBlocks; ++i) {
        // Byte i times 3 sizes block i, filled with i + 1, e.g. byte 0 = 7 gives block 0
        // twenty-one bytes of value 1.
        blocks[i].assign(input[i] * 3u, static_cast<std::uint8_t>(i + 1));
        undo.pending.block[i] = blocks[i].empty() ? nullptr : blocks[i].data();
        undo.pending.size[i] = static_cast<std::uint32_t>(blocks[i].size());
    }
    if (!undo.SaveEntry()) return false;

    // The rest of the input becomes the spill file.
    const std::string file = undo.CanUndo() ? undo.pending.file : std::string();
    if (!file.empty()) {
        std::ofstream out(undo.SpillPath(file), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data() + kUndoBlocks),
                  static_cast<std::streamsize>(input.size() - kUndoBlocks));
    }
    std::array<std::vector<std::uint8_t>, kUndoBlocks> back;
    for (int i = 0; i < kUndoBlocks; ++i) {
        // Restore targets fresh zeroed buffers of the saved sizes, so nothing read back can come
        // from the saved blocks.
        back[i].assign(blocks[i].size(), 0);
        undo.pending.block[i] = back[i].empty() ? nullptr : back[i].data();
    }
    const bool restored = !file.empty() && undo.RestoreEntry() == 1;
    // Dropped unconditionally so the undo stack is left empty whatever the restore did.
    undo.PopEntry(1);
    return restored;
}

}  // namespace hq::fuzz
