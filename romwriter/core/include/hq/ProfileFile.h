// "Profile.DAT": a 256-byte record of seven 32-bit little-endian integers
// and zero padding, kept in the per-user folder.  The ROM writer creates it
// with its defaults when it is missing or short; its commands take nothing
// from it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace hq {

struct ProfileRecord {
    static constexpr std::size_t kSize = 256;
    std::array<std::int32_t, 7> values{};
    bool operator==(const ProfileRecord&) const = default;
};

class CProfileFile {
public:
    static constexpr const char* kFileName = "Profile.DAT";

    // 0, 1024, 34, 34, 8000, 32, 0.
    static void SetDefaults(ProfileRecord& record);
    // True when 256 bytes were read from folder / "Profile.DAT"; otherwise
    // the record gets the defaults, the file is written with them and the
    // result is false.  When memory runs out while the file is read, the
    // record gets the defaults and the file stays as it is.
    static bool Read(const std::filesystem::path& folder, ProfileRecord& record);
    // Creates or replaces the file with the record's 256 bytes.
    static bool Write(const std::filesystem::path& folder, const ProfileRecord& record);
};

}  // namespace hq
