// Writing a file that may replace a user's file: the new content goes to a
// temporary file in the same folder and is renamed over the target only
// when it is complete, so a failed save leaves the old file as it was.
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
    // when any write failed or the rename failed.
    bool Commit();
    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TempPath() const { return temp_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::ofstream out_;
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
