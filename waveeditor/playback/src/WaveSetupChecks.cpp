/*
 * Maps between the Setup dialogs' controls and the document's settings with pure functions. It
 * holds a fixed table of 17 sample rates with labels, and clamps or defaults the rate, monitor
 * mode, memory size and input gain.
 */
#include "hq/wedt/WaveSetupChecks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace hq::wedt {

const std::array<SetupRate, 17>& SetupRates() {
    // A function-local static, built once on the first call and returned by reference.
    static const std::array<SetupRate, 17> rates = {{
        {"4.0", 4000},   {"5.3", 5300},   {"6.0", 6000},   {"6.4", 6400},    {"8.0", 8000},   {"10.6", 10600},
        {"11.025", 11025}, {"12.0", 12000}, {"12.8", 12800}, {"16.0", 16000},  {"21.3", 21300}, {"22.05", 22050},
        {"25.6", 25600}, {"32.0", 32000}, {"42.7", 42700}, {"44.1", 44100},   {"48.0", 48000},
    }};
    return rates;
}

int SetupRateIndex(int fs) {
    const auto& rates = SetupRates();
    for (std::size_t i = 0; i < rates.size(); ++i)
        if (rates[i].rate == fs) return static_cast<int>(i);
    // Index 4 is the 8000 Hz entry; a rate not in the list, such as 9000, selects it.
    return 4;  // "8.0"
}

int SetupMonitorIndex(int monitorMode) { return monitorMode < 0 || monitorMode > 9 ? 9 : monitorMode; }

std::string SetupMemoryText(int userMemory) { return userMemory > 0 ? std::to_string(userMemory) : std::string(); }

int SetupMemoryFromText(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // An unchanged end pointer catches empty and non-numeric text; ERANGE and INT_MAX catch
    // overflow. Trailing text is ignored, so "12abc" gives 12, while "0" gives 1024.
    if (end == begin || errno == ERANGE || value < 1 || value > INT_MAX) return 1024;
    return static_cast<int>(value);
}

int InputGainTop(int lineMic) { return lineMic ? 36 : 10; }
int InputGainBottom(int lineMic) { return lineMic ? -26 : -52; }

int SetupInputGain(int inGain, int lineMic) {
    // Example: with the microphone, 40 is above 36 and becomes 0; with line input, -52 is kept.
    return inGain < InputGainBottom(lineMic) || inGain > InputGainTop(lineMic) ? 0 : inGain;
}

}  // namespace hq::wedt
