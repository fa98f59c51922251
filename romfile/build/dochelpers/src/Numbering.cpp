#include <algorithm>
#include <cstdint>

#include "hq/romf/DocHelpers.h"

namespace hq {

namespace {

// One past the largest value of `field` over the used lines (two past when
// the first line holding it is stereo), at least FirstNumber.
template <typename Field>
std::int32_t NextFree(const WorksheetDocument& doc, Field field) {
    long long next = 0;
    const WorksheetLine* top = nullptr;
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0) continue;
        if (top == nullptr || line.*field > top->*field) top = &line;
    }
    if (top != nullptr) next = static_cast<long long>(top->*field) + (top->stereo != 0 ? 2 : 1);
    next = std::max<long long>(next, doc.Device.FirstNumber);
    return static_cast<std::int32_t>(std::min<long long>(next, INT32_MAX));
}

}  // namespace

std::int32_t NextFreeUserAddress(const WorksheetDocument& doc) {
    return NextFree(doc, &WorksheetLine::userAddress);
}

std::int32_t NextFreePhrase(const WorksheetDocument& doc) {
    return NextFree(doc, &WorksheetLine::phraseNumber);
}

}  // namespace hq
