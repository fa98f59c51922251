// The whole ROM-type list file "roms.hqw", which users extend: the groups
// are listed and a type looked up by name, whatever the file holds.
#include <cstddef>
#include <cstdint>

#include "hq/FuzzScratch.h"
#include "hq/RomTypeList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = hq::fuzz::ScratchFile(hq::kRomListFileName, data, size);
    const std::vector<hq::RomGroup> groups = hq::ReadRomGroups(path);
    hq::RomTypeInfo info;
    for (const hq::RomGroup& group : groups) {
        for (const std::string& type : group.types) {
            hq::LookUpRomType(path, type, info);
            if (info.name.size() > 31 || info.text.size() > 31) __builtin_trap();
        }
    }
    hq::LookUpRomType(path, "27C256", info);
    return 0;
}
