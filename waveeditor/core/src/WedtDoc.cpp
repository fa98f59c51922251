/*
 * Holds the editor's document: two 16-bit channel buffers with their sample counts, the rate, the
 * settings and an undo store. The constructor reads settings first, because the buffer size comes
 * from userMemory, then sizes the buffers and prepares a numbered undo folder; the destructor
 * writes the settings back. An undo entry is built in order: BeginUndoEntry, then AddUndoBlock for
 * each piece of data, then StoreUndoEntry. The free helpers check rates against fixed tables,
 * choose a dialog variant from a board identify result and build messages and paths.
 */
#include "hq/wedt/WedtDoc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "hq/DropExceptions.h"
#include "hq/Format.h"
#include "hq/ui/OutputGainFile.h"

namespace hq::wedt {

namespace {

// IsPlayableRate needs an exact match, so 44100 is accepted and 44000 is not.
constexpr std::array<int, 17> kPlayableRates = {4000,  5300,  6000,  6400,  8000,  10600,
                                                11025, 12000, 12800, 16000, 21300, 22050,
                                                25600, 32000, 42700, 44100, 48000};
// Every entry is also a playable rate; 12000 and every rate above 22050 are absent.
constexpr std::array<int, 11> kDoubleSpeedRates = {4000,  5300,  6000,  6400,  8000, 10600,
                                                   11025, 12800, 16000, 21300, 22050};

}  // namespace

bool IsPlayableRate(int fs) {
    return std::find(kPlayableRates.begin(), kPlayableRates.end(), fs) != kPlayableRates.end();
}

bool IsDoubleSpeedRate(int fs) {
    return std::find(kDoubleSpeedRates.begin(), kDoubleSpeedRates.end(), fs) != kDoubleSpeedRates.end();
}

// The revision is bits 8–15. For example, 0xC900 gives revision 201 and variant 1, while 0xC800
// gives 200 and variant 0; an identify result of -1 passes through as -1.
int DialogVariantFor(int identifyResult) {
    if (identifyResult == -1) return -1;
    const int revision = (identifyResult >> 8) & 0xFF;
    return revision < 201 ? 0 : 1;
}

// The folder clause is added only when a folder is known, so an empty folder gives the message
// without " in ...".
std::string UndoNotStoredMessage(const std::string& undoFolder) {
    const std::string where = undoFolder.empty() ? std::string() : Format(" in \"%s\"", undoFolder.c_str());
    return Format("%s\nThe present voice could not be kept for Undo%s; nothing has been changed.",
                  kMemorySpaceErrorText, where.c_str());
}

// An error from current_path is ignored; the folder is then empty and the result is kUntitledName
// alone, a relative path.
std::string UntitledPath() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    return (folder / kUntitledName).string();
}

}  // namespace hq::wedt

using namespace hq::wedt;

// userMemory counts thousands of samples: 1024 gives 1048576 samples per channel. When growing
// fails, capacity becomes 0, and the document still opens after the error is shown.
CHq7WedtDoc::CHq7WedtDoc(hq::SettingsStore& store, hq::UserPrompt& prompt)
    : undo(hq::UndoConfig::Editor()), store_(store), prompt_(prompt) {
    LoadSettings();
    if (!GrowBuffers(std::int64_t(userMemory) * 1024)) {
        prompt_.Error(kMemoryErrorText);
        capacity = 0;
    }
    // Capacity in kilobytes at two bytes per sample: 1048576 samples gives 2048.
    recordKBytes = static_cast<std::int32_t>(std::int64_t(capacity) * 2 / 1024);
    undo.Enable(undoEnabled != 0);
    PrepareUndoFolder();
}

CHq7WedtDoc::~CHq7WedtDoc() {
    // Nothing may leave a destructor: settings that cannot be written now
    // (memory ran out) are dropped, and the program ends as usual.
    hq::DropExceptions([this] { SaveSettings(); });
}

// Seconds per channel, for example 22050 samples at 11025 Hz gives 2.0. A rate of 0 gives 0
// instead of dividing by zero.
void CHq7WedtDoc::UpdateDurations() {
    durationL = fs > 0 ? double(countL) / fs : 0.0;
    durationR = fs > 0 ? double(countR) / fs : 0.0;
}

// Buffers only grow, never shrink. capacity changes only after all three resizes succeed, so after
// a failure it still describes sizes that every buffer holds, even when some buffers were enlarged
// before the failure.
bool CHq7WedtDoc::GrowBuffers(std::int64_t samples) {
    if (samples <= capacity) return true;
    if (samples > kMaxChannelSamples) return false;
    const auto n = static_cast<std::size_t>(samples);
    try {
        if (bufferL.size() < n) bufferL.resize(n);
        if (bufferR.size() < n) bufferR.resize(n);
        if (playBuffer.size() < 2 * n) playBuffer.resize(2 * n);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    capacity = static_cast<std::int32_t>(samples);
    return true;
}

// Only counts, names and flags are reset; the buffers, capacity and rate keep their values.
bool CHq7WedtDoc::OnNewDocument() {
    countL = countR = 0;
    durationL = durationR = 0.0;
    voiceKind = 0;
    pathName = UntitledPath();
    title = kUntitledName;
    modified = false;
    untitled = true;
    editing = StereoEditing{};
    return true;
}

// ReadSettings has already range-checked these values, and the output gain comes from its own file
// instead of the store.
void CHq7WedtDoc::LoadSettings() {
    const WedtSettings s = ReadSettings(store_);
    fileFormat = s.fileFormat;
    lastFolder = s.lastFolder;
    fs = s.fs;
    monitorMode = s.monitorMode;
    stMo = s.stMo;
    bitSize = s.bitSize;
    userMemory = s.userMemory;
    lineMic = s.lineMic;
    inGain = s.inGain;
    // Nothing sets the WAV bit size before the first Save As: take the
    // setting.
    wave16Bit = bitSize != 8 ? 1 : 0;
    outGain = hq::ui::ReadOutputGainFile(hq::ui::OutputGainFilePath());
}

void CHq7WedtDoc::SaveSettings() {
    WedtSettings s;
    s.fileFormat = fileFormat;
    s.lastFolder = lastFolder;
    s.fs = fs;
    s.monitorMode = monitorMode;
    s.stMo = stMo;
    s.bitSize = bitSize;
    s.userMemory = userMemory;
    s.lineMic = lineMic;
    s.inGain = inGain;
    WriteSettings(store_, s);
    hq::ui::WriteOutputGainFile(hq::ui::OutputGainFilePath(), outGain);  // a failure is ignored
}

// The run number goes up by one each start and wraps past 999: a stored 999 gives 0, which names
// the folder "M000Undo". It is written back at once, so the next start takes the next number. The
// parent folder is kept so that RunFolder can remove it at exit.
void CHq7WedtDoc::PrepareUndoFolder() {
    undo.SetMemoryLimit(hq::kUndoMemoryLimit);
    int n = store_.GetInt(kUndoSection, "Last Num", 0) + 1;
    if (n > 999 || n < 0) n = 0;
    store_.WriteInt(kUndoSection, "Last Num", n);
    char name[16];
    std::snprintf(name, sizeof name, "M%03dUndo", n);
    const std::filesystem::path folder = hq::UndoFolder(kProgramName, name);
    undo.SetDirectory(folder, "H7w");
    runFolder.path = folder.parent_path();
}

// Running out of memory while saving counts as failure. BeginEntry runs whatever the result, so a
// failed entry never carries into the next one.
bool CHq7WedtDoc::StorePendingUndo() {
    int stored = 0;
    try {
        stored = undo.SaveEntry();
    } catch (const std::bad_alloc&) {
        stored = 0;
    }
    undo.BeginEntry();
    return stored == 1;
}

// params 2–4 record the stereo mode, the synchronous flag and the active channel as they were when
// the entry began; the block count starts again at 0.
void CHq7WedtDoc::BeginUndoEntry(int kind, std::string label) {
    undo.BeginEntry();
    hq::UndoEntry& e = undo.pending;
    e.kind = kind;
    e.label = std::move(label);
    e.params[2] = stMo;
    e.params[3] = editing.synchronous;
    e.params[4] = editing.activeChannel;
    undoBlocks_ = 0;
}

// Both values are cut to 32 bits.
void CHq7WedtDoc::BeginUndoEntry(int kind, std::string label, std::int64_t p0, std::int64_t p1) {
    BeginUndoEntry(kind, std::move(label));
    undo.pending.params[0] = static_cast<std::int32_t>(p0);
    undo.pending.params[1] = static_cast<std::int32_t>(p1);
}

// Blocks past kUndoBlocks are silently dropped. Only a pointer and a 32-bit size are recorded
// here; nothing is copied.
void CHq7WedtDoc::AddUndoBlock(const void* data, std::int64_t bytes) {
    if (undoBlocks_ >= hq::kUndoBlocks) return;
    undo.pending.block[undoBlocks_] = const_cast<void*>(data);
    undo.pending.size[undoBlocks_] = static_cast<std::uint32_t>(bytes);
    ++undoBlocks_;
}

// The block count is reset first, so it starts at 0 for the next entry whether or not this store
// succeeds.
bool CHq7WedtDoc::StoreUndoEntry() {
    undoBlocks_ = 0;
    if (StorePendingUndo()) return true;
    prompt_.Error(hq::wedt::UndoNotStoredMessage(undo.Directory().string()));
    return false;
}

// The error code keeps remove from throwing inside a destructor, and a failed removal is ignored.
CHq7WedtDoc::RunFolder::~RunFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);  // only when empty
}

bool CHq7WedtDoc::IsPlayableRate() const { return hq::wedt::IsPlayableRate(fs); }
bool CHq7WedtDoc::IsDoubleSpeedRate() const { return hq::wedt::IsDoubleSpeedRate(fs); }
