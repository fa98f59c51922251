#include "hq/Undo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

#include "hq/DropExceptions.h"
#include "hq/InputFile.h"
#include "hq/Paths.h"

namespace hq {

namespace fs = std::filesystem;

namespace {
constexpr int kFileNumbers = 100000;  // spill files are numbered 00000..99999
}

CUndo::CUndo(UndoConfig config) : config_(std::move(config)) { BeginEntry(); }

CUndo::~CUndo() {
    // Nothing may leave a destructor: a spill file that memory runs out for
    // (its path) stays in the folder; the programs keep their undo folders
    // in their process folders, which go as the programs end.
    for (Stored& s : entries_) DropExceptions([&] { DropStored(s); });
    entries_.clear();
    if (!directory_.empty()) {
        std::error_code ec;
        fs::remove(directory_, ec);  // only when empty; a folder already gone is no error
    }
}

void CUndo::SetLabelCallback(std::function<void(const std::string&)> onLabel) { onLabel_ = std::move(onLabel); }

bool CUndo::SetDirectory(const fs::path& directory, std::string_view prefix) {
    directory_ = directory;
    prefix_ = std::string(prefix.substr(0, 3));
    std::error_code ec;
    fs::create_directories(directory_, ec);
    if (ec || !fs::is_directory(directory_, ec)) return false;
    fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec,
                    fs::perm_options::add, ec);
    return true;
}

void CUndo::BeginEntry() {
    pending = UndoEntry{};
    pending.kind = -1;
    pending.params = config_.initialParams;
}

fs::path CUndo::SpillPath(const std::string& name) const { return directory_ / (name + ".UDF"); }

void CUndo::ShowLabel(const std::string& text) {
    if (onLabel_) onLabel_(text);
}

const std::string& CUndo::CurrentLabel() const {
    return entries_.empty() ? config_.emptyLabel : entries_.back().entry.label;
}

void CUndo::DropStored(Stored& s) {
    memoryUsed_ -= static_cast<std::uint32_t>(s.data.size());
    s.data.clear();
    s.data.shrink_to_fit();
    if (!s.entry.file.empty()) {
        std::error_code ec;
        fs::remove(SpillPath(s.entry.file), ec);  // a file already gone is no error
    }
}

UndoEntry CUndo::CopyOut(const Stored& s) const {
    UndoEntry e = s.entry;
    e.block.fill(nullptr);
    return e;
}

int CUndo::SaveEntry() {
    if (!enabled_) return 1;
    Stored s;
    s.entry.kind = pending.kind;
    s.entry.label = pending.label.substr(0, config_.labelSize > 0 ? config_.labelSize - 1 : 0);
    for (int i = 0; i < config_.paramCount && i < 5; ++i) s.entry.params[i] = pending.params[i];

    // Only blocks with a source and a size are stored; the others keep
    // size 0 so that a restore never steps over data that is not there.
    std::uint64_t total = 0;
    for (int i = 0; i < kUndoBlocks; ++i) {
        if (pending.block[i] != nullptr && pending.size[i] != 0) {
            s.entry.size[i] = pending.size[i];
            total += pending.size[i];
        }
    }

    // When the stack is full the oldest snapshot makes room, but only once
    // the new one is safely stored.
    const bool full = static_cast<int>(entries_.size()) >= config_.maxEntries && !entries_.empty();
    const std::uint64_t usedAfterDrop = memoryUsed_ - (full ? entries_.front().data.size() : 0);

    if (total > 0) {
        // Without an undo folder there is nowhere to spill to: the snapshot
        // stays in memory whatever the budget, never in the current folder.
        const bool canSpill = !directory_.empty();
        if (!canSpill && usedAfterDrop + total > UINT32_MAX) return 0;
        bool inMemory = !canSpill || total + usedAfterDrop <= memoryLimit_;
        if (inMemory) {
            try {
                s.data.resize(static_cast<std::size_t>(total));
            } catch (const std::bad_alloc&) {
                if (!canSpill) return 0;
                inMemory = false;
            }
        }
        if (inMemory) {
            std::size_t pos = 0;
            for (int i = 0; i < kUndoBlocks; ++i) {
                if (s.entry.size[i] == 0) continue;
                std::memcpy(s.data.data() + pos, pending.block[i], s.entry.size[i]);
                pos += s.entry.size[i];
            }
        } else {
            char number[8];
            std::snprintf(number, sizeof number, "%05d", nextFileNumber_);
            const std::string name = prefix_ + number;
            const fs::path path = SpillPath(name);
            bool ok;
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                ok = out.is_open();
                for (int i = 0; ok && i < kUndoBlocks; ++i) {
                    if (s.entry.size[i] == 0) continue;
                    out.write(static_cast<const char*>(pending.block[i]), static_cast<std::streamsize>(s.entry.size[i]));
                    ok = static_cast<bool>(out);
                }
                if (ok) {
                    out.close();
                    ok = !out.fail();
                }
            }
            if (!ok) {
                std::error_code ec;
                fs::remove(path, ec);
                return 0;
            }
            s.entry.file = name;
            nextFileNumber_ = (nextFileNumber_ + 1) % kFileNumbers;
        }
    }

    if (full) {
        DropStored(entries_.front());
        entries_.erase(entries_.begin());
    }
    memoryUsed_ += static_cast<std::uint32_t>(s.data.size());
    entries_.push_back(std::move(s));
    ShowLabel(entries_.back().entry.label);
    return 1;
}

int CUndo::CanUndo() {
    if (!enabled_ || entries_.empty()) return 0;
    pending = CopyOut(entries_.back());
    return 1;
}

void CUndo::GetTopEntry() {
    if (!enabled_ || entries_.empty()) return;
    pending = CopyOut(entries_.back());
}

int CUndo::RestoreEntry() {
    if (!enabled_ || entries_.empty()) return 0;
    const auto destinations = pending.block;
    const Stored& s = entries_.back();
    pending = CopyOut(s);
    pending.block = destinations;
    if (!s.entry.file.empty()) {
        InputFile in(SpillPath(s.entry.file));
        if (!in.IsOpen()) return 0;
        std::uint64_t pos = 0;
        for (int i = 0; i < kUndoBlocks; ++i) {
            const std::uint32_t n = s.entry.size[i];
            if (n == 0) continue;
            if (destinations[i] != nullptr) {
                in.seekg(static_cast<std::streamoff>(pos));
                in.read(static_cast<char*>(destinations[i]), static_cast<std::streamsize>(n));
                if (static_cast<std::uint32_t>(in.gcount()) != n) return 0;
            }
            pos += n;
        }
    } else {
        std::size_t pos = 0;
        for (int i = 0; i < kUndoBlocks; ++i) {
            const std::uint32_t n = s.entry.size[i];
            if (n == 0) continue;
            if (destinations[i] != nullptr) std::memcpy(destinations[i], s.data.data() + pos, n);
            pos += n;
        }
    }
    return 1;
}

void CUndo::PopEntry(int mode) {
    if (!enabled_) return;
    if (mode != 1) {
        RemoveAll();
        return;
    }
    if (entries_.empty()) return;
    Stored& s = entries_.back();
    const bool hadFile = !s.entry.file.empty();
    DropStored(s);
    entries_.pop_back();
    // The number of the file just deleted is used again by the next save.
    if (hadFile) nextFileNumber_ = (nextFileNumber_ + kFileNumbers - 1) % kFileNumbers;
    ShowLabel(CurrentLabel());
}

void CUndo::RemoveAll() {
    if (!enabled_) return;
    for (Stored& s : entries_) DropStored(s);
    entries_.clear();
    memoryUsed_ = 0;
    nextFileNumber_ = 0;
    ShowLabel(config_.emptyLabel);
}

fs::path UndoFolder(std::string_view program, std::string_view folderName) {
    return ProcessFolder(program) / std::string(folderName);
}

}  // namespace hq
