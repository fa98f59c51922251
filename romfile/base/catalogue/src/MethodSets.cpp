// ADPCM and PCM method sets of the chips.
#include <algorithm>

#include "hq/romf/MethodSets.h"

namespace hq {

namespace {

// Method codes: 0 "2bit ADPCM2", 1 "4bit ADPCM2", 2 "8bit Nonlinear PCM",
// 3 "8bit Straight PCM", 4 "16bit Straight PCM", 5 "4bit ADPCM",
// 6 "3bit ADPCM", 7 "5bit ADPCM2", 8 "6bit ADPCM2", 9 "7bit ADPCM2",
// 11 "8bit ADPCM2".
constexpr uint32_t kAdpcm1[] = {6};
constexpr uint32_t kAdpcm2[] = {5};
constexpr uint32_t kAdpcm3[] = {5, 6};
constexpr uint32_t kAdpcm4[] = {5, 1, 7, 8, 9};
constexpr uint32_t kAdpcm5[] = {5, 1};
constexpr uint32_t kAdpcm6[] = {0, 1};
constexpr uint32_t kAdpcm7[] = {5, 0, 1, 7, 8, 9};
// The longest set, with seven codes. Code 10 appears in no set.
constexpr uint32_t kAdpcm8[] = {5, 0, 1, 7, 8, 9, 11};
constexpr uint32_t kAdpcm9[] = {5, 1, 7, 8, 9, 11};

constexpr uint32_t kPcm1[] = {3};
constexpr uint32_t kPcm2[] = {2};
constexpr uint32_t kPcm3[] = {2, 3};
constexpr uint32_t kPcm4[] = {2, 3, 4};

}  // namespace

// Sets 1 to 9 map to static arrays, so the returned spans stay valid for the program's lifetime.
// Set 0 and any other number give an empty span.
std::span<const uint32_t> AdpcmSetMethods(int32_t adpcmSet) {
    switch (adpcmSet) {
    case 1: return kAdpcm1;
    case 2: return kAdpcm2;
    case 3: return kAdpcm3;
    case 4: return kAdpcm4;
    case 5: return kAdpcm5;
    case 6: return kAdpcm6;
    case 7: return kAdpcm7;
    case 8: return kAdpcm8;
    case 9: return kAdpcm9;
    default: return {};
    }
}

std::span<const uint32_t> PcmSetMethods(int32_t pcmSet) {
    switch (pcmSet) {
    case 1: return kPcm1;
    case 2: return kPcm2;
    case 3: return kPcm3;
    case 4: return kPcm4;
    default: return {};
    }
}

// ADPCM codes come first, then PCM. Example: AdpcmSet 2 with PcmSet 1 gives {5, 3}.
std::vector<uint32_t> OfferedMethods(const DeviceParams& device) {
    const auto adpcm = AdpcmSetMethods(device.AdpcmSet);
    const auto pcm = PcmSetMethods(device.PcmSet);
    std::vector<uint32_t> methods(adpcm.begin(), adpcm.end());
    methods.insert(methods.end(), pcm.begin(), pcm.end());
    return methods;
}

// Tests membership in both spans without building a vector, so it agrees with OfferedMethods for
// every code.
bool IsMethodOffered(const DeviceParams& device, uint32_t method) {
    const auto adpcm = AdpcmSetMethods(device.AdpcmSet);
    const auto pcm = PcmSetMethods(device.PcmSet);
    return std::find(adpcm.begin(), adpcm.end(), method) != adpcm.end() ||
           std::find(pcm.begin(), pcm.end(), method) != pcm.end();
}

}  // namespace hq
