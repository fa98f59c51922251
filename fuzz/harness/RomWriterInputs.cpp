/*
 * Three ROM writer readers: the Profile.DAT record read from the scratch folder, one line of the
 * ROM-type list parsed in memory, and the whole list file read into groups, with each listed type
 * then looked up by name.
 */
#include <string_view>
#include <vector>

#include "Harnesses.h"
#include "hq/FuzzScratch.h"
#include "hq/ProfileFile.h"
#include "hq/RomTypeList.h"

namespace hq::fuzz {

bool ProfileInput(Input input) {
    ScratchFile(CProfileFile::kFileName, input.data(), input.size());
    ProfileRecord record;
    const bool read = CProfileFile::Read(ScratchFolder(), record);
    HQ_FUZZ_EXPECT(read == (input.size() >= ProfileRecord::kSize));
    return read;
}

bool RomTypeLineInput(Input input) {
    RomTypeInfo info;
    const RomLineStatus status =
        ParseRomTypeLine(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), info);
    // Names and texts stay within 31 characters whatever status the parse returns.
    HQ_FUZZ_EXPECT(info.name.size() <= 31 && info.text.size() <= 31);
    return status == RomLineStatus::Ok && !info.name.empty();
}

bool RomTypeListInput(Input input) {
    const auto path = ScratchFile(kRomListFileName, input.data(), input.size());
    const std::vector<RomGroup> groups = ReadRomGroups(path);
    RomTypeInfo info;
    for (const RomGroup& group : groups) {
        for (const std::string& type : group.types) {
            LookUpRomType(path, type, info);
            HQ_FUZZ_EXPECT(info.name.size() <= 31 && info.text.size() <= 31);
        }
    }
    // A fixed name is looked up too, so the lookup also runs on a list that yields no groups.
    LookUpRomType(path, "27C256", info);
    return !groups.empty();
}

}  // namespace hq::fuzz
