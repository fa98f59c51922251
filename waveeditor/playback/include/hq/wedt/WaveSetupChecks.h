// What the Setup dialogs (CWaveSetupDlg and CWaveSetupSourceDlg) decide,
// without window code: the rate list, the start selection and the values
// OK hands back.
#pragma once

#include <array>
#include <string>

namespace hq::wedt {

struct SetupRate {
    const char* label;  // "11.025"
    int rate;           // Hz
};
// The 17 entries of the "Fs :" list, in the list's order.
const std::array<SetupRate, 17>& SetupRates();
// The list index to select for a rate: the entry of that rate, else "8.0".
int SetupRateIndex(int fs);
// A monitor mode outside 0..9 becomes 9.
int SetupMonitorIndex(int monitorMode);
// "%d" of the memory size, empty when it is not above 0.
std::string SetupMemoryText(int userMemory);
// The memory size OK takes: the number in the edit, 1024 when the edit is
// empty, not a number or below 1.
int SetupMemoryFromText(const std::string& text);
// Input gain ranges of the sources: line -52..10, microphone -26..36.
int InputGainTop(int lineMic);
int InputGainBottom(int lineMic);
// The input gain OK keeps for the chosen source: 0 when outside its range.
int SetupInputGain(int inGain, int lineMic);

}  // namespace hq::wedt
