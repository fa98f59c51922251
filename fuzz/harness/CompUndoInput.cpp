#include <fstream>

#include "Harnesses.h"
#include "hq/comp/CompDoc.h"

namespace hq::fuzz {

namespace {
constexpr int kSetupKind = 9;
}

bool CompUndoInput(Input input) {
    if (input.empty()) return false;
    // One document for the whole run (its cell table and buffers are
    // large); every snapshot goes to a spill file.
    static SilentPrompt prompt;
    static CHq7CompDoc doc(prompt, nullptr);
    doc.undo.SetMemoryLimit(0);
    doc.OnNewDocument();

    const int kind = input[0] % 10;
    const bool saved = kind == kSetupKind ? doc.PushSetupSnapshot() : doc.PushSnapshot(kind, "Undo [Fuzz]\tCtrl+Z");
    if (!saved || !doc.undo.CanUndo() || doc.undo.pending.file.empty()) return false;
    {
        std::ofstream spill(doc.undo.SpillPath(doc.undo.pending.file), std::ios::binary | std::ios::trunc);
        spill.write(reinterpret_cast<const char*>(input.data() + 1), static_cast<std::streamsize>(input.size() - 1));
    }
    const bool restored = doc.Undo();
    HQ_FUZZ_EXPECT(doc.undo.Count() == 0);  // dropped whether restored or not
    for (const PageHeader& header : doc.pageHeaders)
        for (std::uint16_t count : header.counts) HQ_FUZZ_EXPECT(count <= kCompRows);
    HQ_FUZZ_EXPECT(doc.monitorMode >= 0 && doc.monitorMode <= 9);
    return restored;
}

}  // namespace hq::fuzz
