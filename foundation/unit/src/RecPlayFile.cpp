#include "hq/RecPlayFile.h"

#include "hq/Paths.h"

namespace hq {

std::filesystem::path RecPlayFpgaPath(const UnitDriver& driver) {
    const std::filesystem::path installed = FindProgramFile(kRecPlayFileName);
    if (driver.Kind() != "emulated") return installed;
    // The emulated unit takes an installed configuration as the unit would,
    // and its own placeholder where none is installed.
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    return FindProgramFile(std::string(kEmulatedUnitDataFolder) + "/" + kRecPlayFileName);
}

}  // namespace hq
