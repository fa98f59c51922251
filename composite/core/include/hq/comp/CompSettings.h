// Composite playback's settings: the profile values under "Setup" and
// "Others", the output level in "HqEnv.cfg" (shared with the wave editor),
// and the values of the Setup dialog.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "hq/comp/CompHost.h"

namespace hq {

namespace comp {
inline constexpr const char* kSetupSection = "Setup";
inline constexpr const char* kOthersSection = "Others";
inline constexpr const char* kIntervalKey = "Interval";
inline constexpr const char* kMonitorKey = "Monitor";
inline constexpr const char* kBufferSizeKey = "BufferSize";
inline constexpr const char* kLastFolder1Key = "LastFolder1";
inline constexpr const char* kLastFolder2Key = "LastFolder2";
inline constexpr int kDefaultBufferMB = 8;
// Buffer sizes from 1,024 MB on overflow the 32-bit byte counts of the play
// buffer, so sizes are accepted in 1..1023 MB.
inline constexpr int kMaxBufferMB = 1023;
inline constexpr int kDefaultMonitor = 9;
}  // namespace comp

struct CompProfileValues {
    double interval = 0.0;
    int monitorMode = comp::kDefaultMonitor;
    std::int32_t capacity = 0x400000;  // samples
    std::string lastFolder1;
    std::string lastFolder2;
};

// Reads and writes the profile values with their reading rules.
CompProfileValues ReadCompProfile(SettingsStore& store);
void WriteCompProfile(SettingsStore& store, const CompProfileValues& values);

// Capacity in samples of a buffer size in megabytes, and back.
std::int32_t CapacityForMegabytes(int megabytes);
int MegabytesForCapacity(std::int32_t capacity);
// A "BufferSize" value as the program takes it: 1..1023, else the default.
bool IsValidBufferMB(int megabytes);


// The Setup dialog's fields.
struct CompSetupValues {
    std::string intervalText;  // "%.2f" of the interval (shown disabled)
    int monitor = comp::kDefaultMonitor;  // AdpcmMethod index 0..9
    int bufferMB = comp::kDefaultBufferMB;
};

// Parses a decimal text in the "C" locale (0 when it holds no number).
double ParseDecimal(const std::string& text);
// Parses the Buffer Size edit: the integer at its start (0 when none).
int ParseBufferMB(const std::string& text);

}  // namespace hq
