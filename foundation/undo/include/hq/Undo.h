// A bounded stack of undo snapshots for a document.  A snapshot has a
// kind, a menu label, a few integer parameters and up to five data blocks;
// its data is kept in memory while the memory budget allows, otherwise in
// a ".UDF" spill file in the store's undo folder.  When the stack is full
// the oldest snapshot is dropped.  The store reports the label of the
// newest snapshot (the text of the program's Undo menu item) through a
// callback.
//
// Two configurations: the wave editor and composite playback keep 30
// snapshots with 32-byte labels and five parameters; the ROM file editor
// keeps 5 with 52-byte labels and two parameters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

struct UndoConfig {
    int maxEntries;           // snapshots kept
    std::size_t labelSize;    // label field, including its terminating zero
    int paramCount;           // parameters kept per snapshot
    std::array<std::int32_t, 5> initialParams;  // what BeginEntry puts in params
    std::string emptyLabel;   // Undo item text when no snapshot is left

    // Wave editor and composite playback.
    static UndoConfig Editor() { return {30, 32, 5, {-1, -1, 0, 1, 0}, "Undo\tCtrl+Z"}; }
    // ROM file editor.
    static UndoConfig RomFile() { return {5, 52, 2, {-1, -1, 0, 0, 0}, "&Undo\tCtrl+Z"}; }
};

inline constexpr int kUndoBlocks = 5;

struct UndoEntry {
    std::int32_t kind = -1;
    std::string label;                      // e.g. "&Undo [Cut]\tCtrl+Z"
    std::array<std::int32_t, 5> params{};   // the first paramCount are kept
    // Pending entry: the caller's sources when saving, destinations when
    // restoring (null: no block / skip it).  Entries copied out of the
    // store (CanUndo, GetTopEntry) carry null pointers.
    std::array<void*, kUndoBlocks> block{};
    std::array<std::uint32_t, kUndoBlocks> size{};  // byte length of each block
    std::string file;                       // spill-file name, empty when in memory or none
};

class CUndo {
public:
    explicit CUndo(UndoConfig config = UndoConfig::Editor());
    // Frees the snapshots, deletes their files (one that memory runs out for
    // stays) and removes the undo folder (when empty).
    ~CUndo();
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;

    // The snapshot being built, or the one just read back.
    UndoEntry pending;

    // Called with the new Undo item text whenever it changes.
    void SetLabelCallback(std::function<void(const std::string&)> onLabel);

    // A disabled store ignores every call (SaveEntry returns 1).
    void Enable(bool on) { enabled_ = on; }
    void SetMemoryLimit(std::uint32_t bytes) { memoryLimit_ = bytes; }
    // Sets the undo folder and the three-character file-name prefix
    // ("H7w", "H7c", "H7f"), creating the folder readable and writable.
    // Use a folder private to the process (UndoFolder below).  False when
    // the folder cannot be created.  A store without a folder keeps every
    // snapshot in memory, whatever the memory limit.
    bool SetDirectory(const std::filesystem::path& directory, std::string_view prefix);

    // Resets pending: kind -1, empty label, the configuration's initial
    // params, no blocks, sizes 0, no file.
    void BeginEntry();
    // Stores pending as the newest snapshot: 1 stored (or disabled), 0 when
    // its spill file could not be written (the earlier snapshots stay and
    // the Undo label is unchanged).  Only blocks with a pointer and a size
    // are stored; the label is cut to labelSize - 1 characters.
    int SaveEntry();
    // 1 when enabled and a snapshot exists, copying the newest into pending.
    int CanUndo();
    // Copies the newest snapshot into pending.
    void GetTopEntry();
    // Copies the newest snapshot into pending, keeping the caller's
    // destinations in pending.block, and fills them (each at least the
    // saved size; null skips a block).  0 when disabled, empty, or the
    // spill file cannot be read; memory that runs out throws
    // std::bad_alloc.  The snapshot stays on the stack.
    int RestoreEntry();
    // Mode 1 drops the newest snapshot; any other mode drops all.
    void PopEntry(int mode);
    void RemoveAll();

    // State, for the programs and tests.
    bool Enabled() const { return enabled_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    std::uint32_t MemoryLimit() const { return memoryLimit_; }
    std::uint32_t MemoryUsed() const { return memoryUsed_; }
    int NextFileNumber() const { return nextFileNumber_; }
    const std::filesystem::path& Directory() const { return directory_; }
    const std::string& Prefix() const { return prefix_; }
    const UndoConfig& Config() const { return config_; }
    // The Undo item text for the current newest snapshot.
    const std::string& CurrentLabel() const;
    // Full path of a spill file by name ("H7w00003" -> <folder>/H7w00003.UDF).
    std::filesystem::path SpillPath(const std::string& name) const;

private:
    struct Stored {
        UndoEntry entry;                 // block pointers unused
        std::vector<std::uint8_t> data;  // the blocks back to back, when in memory
    };

    void DropStored(Stored& stored);
    void ShowLabel(const std::string& text);
    UndoEntry CopyOut(const Stored& stored) const;

    UndoConfig config_;
    bool enabled_ = true;
    std::uint32_t memoryLimit_ = 0;
    std::uint32_t memoryUsed_ = 0;
    std::filesystem::path directory_;
    std::string prefix_;
    int nextFileNumber_ = 0;
    std::vector<Stored> entries_;  // oldest first
    std::function<void(const std::string&)> onLabel_;
};

// The undo folder of this process for a program: a folder named
// folderName inside hq::ProcessFolder(program), so that two running copies
// never share spill files.
std::filesystem::path UndoFolder(std::string_view program, std::string_view folderName);

inline constexpr std::uint32_t kUndoMemoryLimit = 0x800000;

}  // namespace hq
