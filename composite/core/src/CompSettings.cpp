/*
 * Converts the composite program's setup between text and numbers, and between a settings store
 * and CompProfileValues. Numbers are read in the classic locale, and only their leading number
 * counts. A buffer size is kept as a sample capacity of two bytes per sample and is shown and
 * stored in megabytes. ReadCompProfile puts defaults in place of out-of-range values, and
 * WriteCompProfile writes the same keys back.
 */
#include "hq/comp/CompSettings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <locale>

#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/Paths.h"

namespace hq {

using namespace comp;

// Reads a leading number in the classic locale: "2.5x" gives 2.5, and "abc" or empty text gives 0.
double ParseDecimal(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    if (!(in >> v)) return 0.0;
    return v;
}

int ParseBufferMB(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    long long v = 0;
    if (!(in >> v)) return 0;
    // Clamped into int range: "99999999999" gives 2147483647.
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFF) return -0x7FFFFFFF;
    return static_cast<int>(v);
}

bool IsValidBufferMB(int megabytes) { return megabytes >= 1 && megabytes <= kMaxBufferMB; }

// Two bytes per sample: 16 megabytes give (16 << 20) / 2 = 8388608 samples. Values outside
// 1..kMaxBufferMB fall back to the default.
std::int32_t CapacityForMegabytes(int megabytes) {
    if (!IsValidBufferMB(megabytes)) megabytes = kDefaultBufferMB;
    return static_cast<std::int32_t>((std::int64_t(megabytes) << 20) / 2);
}

// Divides down, so a capacity below a whole megabyte gives 0.
int MegabytesForCapacity(std::int32_t capacity) {
    return static_cast<int>(std::int64_t(capacity) * 2 / 1024 / 1024);
}

CompProfileValues ReadCompProfile(SettingsStore& store) {
    CompProfileValues v;
    v.interval = ParseDecimal(store.GetString(kSetupSection, kIntervalKey, "0.0"));
    if (v.interval < 0) v.interval = 0;
    v.monitorMode = store.GetInt(kSetupSection, kMonitorKey, kDefaultMonitor);
    // Any monitor mode outside 0..9 gives the default.
    if (v.monitorMode < 0 || v.monitorMode > 9) v.monitorMode = kDefaultMonitor;
    v.capacity = CapacityForMegabytes(store.GetInt(kSetupSection, kBufferSizeKey, kDefaultBufferMB));
    v.lastFolder1 = store.GetString(kOthersSection, kLastFolder1Key, "");
    v.lastFolder2 = store.GetString(kOthersSection, kLastFolder2Key, "");
    return v;
}

void WriteCompProfile(SettingsStore& store, const CompProfileValues& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", v.interval);
    std::string interval = text;
    // "%f" follows the C locale of the program, which stays "C".
    for (char& c : interval)
        if (c == ',') c = '.';
    store.WriteString(kSetupSection, kIntervalKey, interval);
    store.WriteInt(kSetupSection, kMonitorKey, v.monitorMode);
    store.WriteInt(kSetupSection, kBufferSizeKey, MegabytesForCapacity(v.capacity));
    store.WriteString(kOthersSection, kLastFolder1Key, v.lastFolder1);
    store.WriteString(kOthersSection, kLastFolder2Key, v.lastFolder2);
}

}  // namespace hq
