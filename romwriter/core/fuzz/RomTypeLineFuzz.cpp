// Arbitrary text as one line of the ROM-type list: the parser must stay
// inside the line whatever its fields are.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hq/RomTypeList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hq::RomTypeInfo info;
    hq::ParseRomTypeLine(std::string_view(reinterpret_cast<const char*>(data), size), info);
    if (info.name.size() > 31 || info.text.size() > 31) __builtin_trap();
    return 0;
}
