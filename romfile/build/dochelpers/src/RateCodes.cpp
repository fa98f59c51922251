/*
 * Matches sampling rates against the chip's rate list, finds a worksheet's most used standard
 * rates, and maps rates to the 12- and 16-entry rate-code tables; each function works only on its
 * arguments.
 */
#include <cstdlib>
#include <utility>

#include "hq/romf/Catalogue.h"
#include "hq/romf/DocHelpers.h"

namespace hq {

bool IsRateAvailable(const WorksheetDocument& doc, std::int32_t fs) {
    for (std::int32_t rate : AvailableRates(doc.Device)) {
        // Normalising lets a request for 5300 or 10600 match a chip entry of 5333, 10666 or 10667.
        if (rate == 5333) rate = 5300;
        if (rate == 10666 || rate == 10667) rate = 10600;
        if (rate == fs) return true;
    }
    return false;
}

std::array<std::int32_t, 3> GetTopSamplingRates(const WorksheetDocument& doc) {
    struct Entry {
        std::int32_t rate;
        std::int32_t count;
    };
    std::array<Entry, kStandardRates.size()> entries{};
    for (std::size_t k = 0; k < kStandardRates.size(); ++k) entries[k] = {kStandardRates[k], 0};

    for (const WorksheetLine& line : doc.Lines) {
        if (line.used != 1 || line.kind != LineKind::Voice || line.path[0] == '\0') continue;
        for (Entry& e : entries)
            if (e.rate == line.samplingRate) ++e.count;
    }
    // Exchange order: a pair moves up whenever a later one has a strictly
    // larger count (not a stable sort; the order of equal counts follows
    // from the exchanges).
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].count > entries[i].count) std::swap(entries[i], entries[j]);

    if (entries[0].count == 0) return {5300, 6400, 8000};
    std::array<std::int32_t, 3> top{};
    // Rates nobody uses give 0: with voice lines only at 8000 and 4000, the third slot is 0.
    for (std::size_t k = 0; k < top.size(); ++k) top[k] = entries[k].count == 0 ? 0 : entries[k].rate;
    return top;
}

std::int32_t RateCode12(std::int32_t fs) {
    if (fs == 21200 || fs == 22050) return 11;
    if (fs == 10600 || fs == 11025) return 10;
    // Code 0 also means no rate, so both an unknown fs and 4000 Hz give 0.
    for (std::size_t k = 0; k < kRateCodes12.size(); ++k)
        if (kRateCodes12[k] == fs) return static_cast<std::int32_t>(k);
    return 0;
}

std::int32_t NearestRateCode16(std::int32_t fs) {
    std::size_t best = 0;
    long long bestDistance = -1;
    for (std::size_t k = 0; k < kRateCodes16.size(); ++k) {
        const long long d = std::llabs(static_cast<long long>(fs) - kRateCodes16[k]);
        // The strict < keeps the lower code on ties: 4650 lies 650 from 4000 and 650 from 5300, so
        // it gives code 0, not 4.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return static_cast<std::int32_t>(best);
}

}  // namespace hq
