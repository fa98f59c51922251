#include "hq/RecPlayFile.h"

#include "hq/Paths.h"

namespace hq {

std::filesystem::path RecPlayFpgaPath(const UnitDriver& driver) {
    if (driver.Kind() == "emulated")
        return FindProgramFile(std::string(kEmulatedUnitDataFolder) + "/" + kRecPlayFileName);
    return FindProgramFile(kRecPlayFileName);
}

}  // namespace hq
