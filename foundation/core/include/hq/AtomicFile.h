// Writing a file that may replace a user's file: the new content goes to a
// temporary file in the same folder and is renamed over the target only
// when it is complete, so a failed save leaves the old file as it was.
//
// The temporary file ("<name>.tmp<pid>_<n>") is created exclusively, is
// flushed to disk before the rename and takes the target's mode (and owner
// where the system allows).  A symlink is followed: the file it points to
// is replaced and the link stays.  A target that nobody may write, that
// this user may not write, or that is not a file (a folder, a device), is
// refused by Commit and left as it was.  A
// temporary file that an earlier, killed save of the same target left
// behind is removed by the next save of that target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Opens the temporary file; false when it cannot be created.
    bool Open();
    std::ofstream& Stream() { return out_; }
    bool Write(std::span<const std::uint8_t> data);
    bool Write(std::string_view text);
    // Flushes, closes and renames over the target; false (target untouched)
    // when any write failed, the target is read-only or the rename failed.
    bool Commit();
    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TempPath() const { return temp_; }

private:
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path resolved_;  // the target with symlinks followed
    std::filesystem::path temp_;
    std::ofstream out_;
    int fd_ = -1;  // the temporary file, kept open for fsync and the mode
    bool committed_ = false;
};

// Writes a whole file through an AtomicFile.
bool WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> data);
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view text);

// Reads a whole file; false when it cannot be opened or read, or is larger
// than maxBytes.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                   std::uintmax_t maxBytes = std::uintmax_t(1) << 31);

}  // namespace hq
