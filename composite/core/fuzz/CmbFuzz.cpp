// Arbitrary bytes as a ".cmb" worksheet: the reader must stay inside the
// bytes and accept only counts a column can hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "hq/comp/CmbFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hq::CmbContents contents;
    if (hq::ParseCmb(std::span<const std::uint8_t>(data, size), contents) == hq::CmbReadResult::Ok) {
        for (const hq::PageHeader& h : contents.headers)
            for (std::uint16_t count : h.counts)
                if (count > hq::kCompRows) __builtin_trap();
        for (const hq::CompCell& c : contents.cells)
            if (c.path.size() > hq::kCompPathSize || c.name.size() > hq::kCompNameSize || c.bufferOffset != -1)
                __builtin_trap();
    }
    return 0;
}
