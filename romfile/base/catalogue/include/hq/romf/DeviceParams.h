// The parameters of the voice chip a worksheet is made for.  One
// DeviceParams lives in every worksheet document; ApplyDevice (Catalogue.h)
// fills it from the chip catalogue, and every other part of ROM building
// and worksheet editing reads the chip's limits from here.
#pragma once

#include <cstdint>

namespace hq {

// Number of chips in the catalogue and of companions in the serial-ROM list.
inline constexpr int32_t kDeviceCount = 52;
inline constexpr int32_t kSerialRomCount = 4;
// Serial-ROM row "No Use": the chip's data does not go to a companion and
// its size is not tested.
inline constexpr int32_t kSerialRomNoUse = 3;
// The default chip, "3317".
inline constexpr int32_t kDefaultDeviceIndex = 15;

// The chip's ROM layout family.  It selects the image builder, the address
// layout, the information-file variant and the extra outputs of Create ROM
// File.  DeviceParams keeps it as a plain number 1..20 (field RomFamily);
// family 9 belongs to no chip and family 12 has neither layout nor builder.
inline constexpr int32_t kRomFamilyMin = 1;
inline constexpr int32_t kRomFamilyMax = 20;

// The chip's edit ROM of user-address sequences (field EditRomKind).
enum class EditRomKind : int32_t {
    None = 0,          // no edit ROM
    Family8 = 1,       // KVK33xx chips: 128 user addresses, 16.384 ms units
    Family10 = 2,      // 64 user addresses
    Kvk6253 = 3,       // 128 user addresses
    Kvk6254 = 4,       // 32 user addresses
    Family17 = 5,      // KVK6247, KVK6244: 256 user addresses, 4 ms units
    Zn9987 = 6,        // 256 user addresses, 4 ms units
    Family20 = 7,      // 256 user addresses, 4 ms units
};
inline constexpr int32_t kEditRomKindCount = 8;

// The oscillator that clocks the chip (field OscillatorKind, setting
// "OscDevice").
enum class OscillatorKind : int32_t {
    Xtal = 0,          // "X'tal"
    Cr = 1,            // "CR"
    XtalExternal = 2,  // "X'tal(External)"
};
inline constexpr int32_t kOscillatorKindCount = 3;

// Field widths of the divisor and rate lists.
inline constexpr int32_t kXtalDivisorSlots = 16;
inline constexpr int32_t kCrDivisorSlots = 8;
inline constexpr int32_t kRateSlots = 16;
// Longest sequence of one user address.
inline constexpr int32_t kMaxSequence = 8;

struct DeviceParams {
    // Row of the DeviceTable, 0..51 (input).
    int32_t DeviceIndex = kDefaultDeviceIndex;
    // Bare chip number of the row, NUL-terminated ("3317").
    char ChipNumber[12] = {};
    // Row of the serial-ROM list, 0..3; 3 = "No Use" (input).
    int32_t SerialRomIndex = kSerialRomNoUse;
    // Bare number of the chosen companion ("3161", "No Use"), or "" when the
    // chip takes no companion.
    char SerialRomNumber[12] = {};
    // Largest voice-data size in bytes; 0 = no limit and no size test.
    int32_t MaxDataSize = 0;
    // 1 = the data goes to a serial-ROM companion; 0 or 2 = no companion
    // (2 marks the chips whose data size is unbounded).
    int32_t SerialRomUse = 0;
    // Phrase slots; phrase numbers run from FirstNumber to MaxPhrase - 1.
    int32_t MaxPhrase = 0;
    // EditRomKind 0..7.
    int32_t EditRomKind = 0;
    // User addresses of the edit ROM (0 without edit ROM).
    int32_t UserAddressCount = 0;
    // Longest sequence of one user address, always 8.
    int32_t MaxSequence = kMaxSequence;
    // RomFamily 1..20.
    int32_t RomFamily = 0;
    // ADPCM method set 0..9 and PCM method set 0..4 (MethodSets.h of the
    // catalogue lists their coding methods).
    int32_t AdpcmSet = 0;
    int32_t PcmSet = 0;
    // 0: model name "KVK" + ChipNumber; 1: "ZN" + ChipNumber.
    int32_t NamePrefix = 0;
    // First user address and first phrase number, 0 or 1.
    int32_t FirstNumber = 0;
    // 0 = "Continuous", 1 = "Boundary Unit" (input, setting "Phrase").
    int32_t LayoutMode = 0;
    // Boundary unit in bytes (input, setting "EachUnitSize").
    int32_t BoundaryUnit = 128;
    // Time unit in ms of silence and beep lengths in edit-ROM sequences.
    double SilenceUnitMs = 32.0;
    // Default oscillator frequencies in kHz; CrDefaultKHz 0 = no CR
    // oscillator.
    int32_t XtalDefaultKHz = 0;
    int32_t CrDefaultKHz = 0;
    // Clock divisors of the sampling rates; 0 ends each list.
    int32_t XtalDivisor[kXtalDivisorSlots] = {};
    int32_t CrDivisor[kCrDivisorSlots] = {};
    // Sampling rates in Hz with the current oscillator; 0 ends the list.
    int32_t Rate[kRateSlots] = {};
    // OscillatorKind 0..2 (input, setting "OscDevice").
    int32_t OscillatorKind = 0;
    // Oscillator frequency in kHz (input, setting "OscFrequency").
    int32_t OscFrequency = 0;

    bool operator==(const DeviceParams&) const = default;
};

}  // namespace hq
