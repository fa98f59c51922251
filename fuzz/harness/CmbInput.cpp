/*
 * Parses the input as a .cmb worksheet and, on success, traps on any page count above kCompRows,
 * any over-long cell path or name, or a bufferOffset other than -1; accepted when some cell
 * HasFile.
 */
#include <algorithm>

#include "Harnesses.h"
#include "hq/comp/CmbFile.h"

namespace hq::fuzz {

bool CmbInput(Input input) {
    CmbContents contents;
    if (ParseCmb(input, contents) != CmbReadResult::Ok) return false;
    for (const PageHeader& h : contents.headers)
        for (std::uint16_t count : h.counts) HQ_FUZZ_EXPECT(count <= kCompRows);
    for (const CompCell& c : contents.cells)
        HQ_FUZZ_EXPECT(c.path.size() <= kCompPathSize && c.name.size() <= kCompNameSize && c.bufferOffset == -1);
    return std::any_of(contents.cells.begin(), contents.cells.end(), [](const CompCell& c) { return c.HasFile(); });
}

}  // namespace hq::fuzz
