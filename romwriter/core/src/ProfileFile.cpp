/*
 * Loads the profile record's 32-bit values from a fixed-size file in the given folder, falling
 * back to defaults, and writes the record back whole through WriteFileAtomic.
 */
#include "hq/ProfileFile.h"

#include <new>
#include <vector>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/InputFile.h"

namespace hq {

void CProfileFile::SetDefaults(ProfileRecord& record) { record.values = {0, 1024, 34, 34, 8000, 32, 0}; }

bool CProfileFile::Read(const std::filesystem::path& folder, ProfileRecord& record) {
    hq::InputFile in(folder / kFileName);
    std::array<std::uint8_t, ProfileRecord::kSize> bytes{};
    try {
        // Only a file of at least kSize bytes is taken; value i comes from byte offset 4 * i.
        if (in && in.read(reinterpret_cast<char*>(bytes.data()), bytes.size()) && in.gcount() == bytes.size()) {
            for (std::size_t i = 0; i < record.values.size(); ++i) record.values[i] = GetI32(bytes.data() + 4 * i);
            return true;
        }
    } catch (const std::bad_alloc&) {
        // Memory ran out, the file is whole: it stays as it is.
        SetDefaults(record);
        return false;
    }
    // A missing or short file is rewritten with the defaults, yet Read still returns false.
    SetDefaults(record);
    Write(folder, record);
    return false;
}

bool CProfileFile::Write(const std::filesystem::path& folder, const ProfileRecord& record) {
    Bytes bytes;
    ByteWriter w(bytes);
    for (std::int32_t v : record.values) w.I32(v);
    // Zero padding up to kSize lets a later Read pass its full-length check.
    w.Zeros(ProfileRecord::kSize - bytes.size());
    return WriteFileAtomic(folder / kFileName, bytes);
}

}  // namespace hq
