/*
 * Tests the chip catalogue and its method sets. They cover lookup by chip number, whether each
 * DeviceTable row agrees with its model name, family and edit ROM kind, and the sampling rates
 * that ApplyDevice and DeviceRates derive for each chip and oscillator kind. They also cover how a
 * companion serial ROM changes the size limit, refusal of an unknown index, the defaults of
 * MakeDeviceParams and the ordered method lists. Most tests build their DeviceParams through
 * Applied, which sets only the four inputs ApplyDevice reads. Expected values are literal copies
 * of table data, so a changed table row must be changed here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hq/romf/Catalogue.h"
#include "hq/romf/MethodSets.h"

namespace hq {
namespace {

// Fields other than the four inputs keep their DeviceParams defaults. EXPECT_TRUE rather than
// ASSERT lets a test go on checking after a refused index.
DeviceParams Applied(int32_t index, int32_t osc, int32_t freq, int32_t serial = kSerialRomNoUse) {
    DeviceParams p;
    p.DeviceIndex = index;
    p.SerialRomIndex = serial;
    p.OscillatorKind = osc;
    p.OscFrequency = freq;
    EXPECT_TRUE(ApplyDevice(p));
    return p;
}

// Matching is on the Number column only, and it is exact and case-sensitive: a trailing space, the
// model prefix or lowercase "p" each miss, and "ZN9579" is a Model, not a Number.
TEST(CatalogueLookup, ChipNumbersMatchExactly) {
    struct Case {
        const char* text;
        int32_t index;
    } cases[] = {
        {"3317", 15}, {"3509", 0},   {"35P08", 5},     {"99Q12", 51}, {"9177W", 40},
        {"3317 ", -1}, {"KVK3317", -1}, {"", -1},       {"35p08", -1}, {"ZN9579", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindDeviceIndex(c.text), c.index) << '"' << c.text << '"';
    }
    EXPECT_EQ(FindDeviceIndex(nullptr), -1);
}

// The "No Use" row is found by its own text; the lookup ignores neither case nor prefix.
TEST(CatalogueLookup, SerialRomNumbers) {
    EXPECT_EQ(FindSerialRomIndex("3161"), 0);
    EXPECT_EQ(FindSerialRomIndex("3163"), 1);
    EXPECT_EQ(FindSerialRomIndex("3160"), 2);
    EXPECT_EQ(FindSerialRomIndex("No Use"), 3);
    EXPECT_EQ(FindSerialRomIndex(""), -1);
    EXPECT_EQ(FindSerialRomIndex("KVK3161"), -1);
    EXPECT_EQ(FindSerialRomIndex("no use"), -1);
    EXPECT_EQ(FindSerialRomIndex(nullptr), -1);
}

// Model must equal prefix plus Number, so ModelName, rebuilt from ChipNumber and NamePrefix,
// reproduces the table name. MaxSequence is the same constant for every row.
TEST(CatalogueTable, EveryRowIsFoundByItsNumberAndNamedByItsPrefix) {
    for (int32_t i = 0; i < kDeviceCount; ++i) {
        const DeviceRow& row = DeviceTable[i];
        EXPECT_EQ(FindDeviceIndex(row.Number), i) << row.Model;
        const std::string expected = std::string(row.NamePrefix == 1 ? "ZN" : "KVK") + row.Number;
        EXPECT_EQ(expected, row.Model);
        const DeviceParams p = Applied(i, 0, row.XtalDefaultKHz);
        EXPECT_EQ(ModelName(p), row.Model);
        EXPECT_EQ(p.MaxSequence, 8);
    }
}

// Chips of each RomFamily by device index, as the family table lists them.
TEST(CatalogueTable, FamiliesAndEditRomKinds) {
    // The outer index is the RomFamily value, so entries 0 and 9 stay empty. The count check makes
    // the lists cover exactly as many rows as the table has.
    const std::vector<std::vector<int32_t>> family = {
        {},
        {0, 1, 2, 3, 4, 5}, {6}, {7, 9}, {8}, {10, 11}, {12, 13}, {14},
        {15, 16, 17, 18, 19, 20, 21, 22, 23}, {}, {24, 25, 26, 27, 33}, {28}, {29}, {30, 31}, {32},
        {34, 35, 36, 37, 38, 39}, {40}, {41, 42}, {43}, {44}, {45, 46, 47, 48, 49, 50, 51}};
    int32_t seen = 0;
    for (int32_t f = 1; f <= 20; ++f) {
        for (int32_t index : family[f]) {
            EXPECT_EQ(DeviceTable[index].RomFamily, f) << DeviceTable[index].Model;
            ++seen;
        }
    }
    EXPECT_EQ(seen, kDeviceCount);

    // Edit ROM: kind 1 on family 8, 2 on family 10, 3 KVK6253, 4 KVK6254,
    // 5 family 17, 6 ZN9987, 7 family 20; every other chip has none.
    for (int32_t i = 0; i < kDeviceCount; ++i) {
        const int32_t f = DeviceTable[i].RomFamily;
        // The expected edit ROM kind is derived from the family, since each kind above 0 belongs
        // to one family.
        const int32_t expected = f == 8 ? 1 : f == 10 ? 2 : f == 11 ? 3 : f == 14 ? 4 : f == 17 ? 5
                                 : f == 18 ? 6 : f == 20 ? 7 : 0;
        const DeviceParams p = Applied(i, 0, 4096);
        EXPECT_EQ(p.EditRomKind, expected) << DeviceTable[i].Model;
        // These two arrays mirror EditRomKindTable row by row and are indexed by the expected
        // kind.
        const int32_t addresses[] = {0, 128, 64, 128, 32, 256, 256, 256};
        const double units[] = {32.0, 16.384, 32.0, 32.0, 32.0, 4.0, 4.0, 4.0};
        EXPECT_EQ(p.UserAddressCount, addresses[expected]);
        EXPECT_DOUBLE_EQ(p.SilenceUnitMs, units[expected]);
    }
}

// Frequency 4096 is passed to every chip because only table fields are checked here.
// SerialRomNumber stays empty even where SerialRomUse is 2, because ApplyDevice fills it only when
// the value is 1.
TEST(CatalogueTable, LimitsOfSomeChips) {
    struct Case {
        int32_t index;
        int32_t maxData, maxPhrase, serialUse, adpcm, pcm, first, xtal, cr;
    } cases[] = {
        {4, 0x200000, 112, 0, 2, 0, 1, 64, 64},      // KVK3503
        {6, 0x40000, 128, 0, 2, 0, 1, 1056, 0},      // KVK3961
        {7, 0, 1024, 2, 3, 0, 0, 384, 0},            // KVK1971
        {11, 0x10000, 2, 0, 2, 0, 1, 256, 256},      // KVK3506
        {16, 0x9000, 128, 0, 2, 1, 1, 4096, 256},    // KVK3319
        {28, 0x60000, 128, 0, 0, 2, 1, 4096, 0},     // KVK6253
        {32, 0xC000, 32, 0, 0, 2, 1, 4096, 0},       // KVK6254
        {40, 0x100000, 320, 0, 0, 1, 1, 8192, 0},    // ZN9177W
        {41, 0x1000000, 256, 0, 5, 3, 0, 4096, 0},   // KVK6247
        {44, 0, 1024, 2, 8, 4, 1, 16384, 0},         // ZN9579
        {51, 0x100000, 256, 0, 6, 4, 0, 4096, 0},    // ZN99Q12
    };
    for (const Case& c : cases) {
        const DeviceParams p = Applied(c.index, 0, 4096);
        SCOPED_TRACE(DeviceTable[c.index].Model);
        EXPECT_EQ(p.MaxDataSize, c.maxData);
        EXPECT_EQ(p.MaxPhrase, c.maxPhrase);
        EXPECT_EQ(p.SerialRomUse, c.serialUse);
        EXPECT_EQ(p.AdpcmSet, c.adpcm);
        EXPECT_EQ(p.PcmSet, c.pcm);
        EXPECT_EQ(p.FirstNumber, c.first);
        EXPECT_EQ(p.XtalDefaultKHz, c.xtal);
        EXPECT_EQ(p.CrDefaultKHz, c.cr);
        EXPECT_STREQ(p.SerialRomNumber, "");
    }
}

// Sampling rates of every chip with every oscillator kind at its default
// frequency: frequency * 1000 / divisor, truncated.
TEST(CatalogueRates, EveryChipAndOscillator) {
    struct Case {
        std::vector<int32_t> chips;
        int32_t osc;
        int32_t kHz;
        std::vector<int32_t> rates;
    };
    // Indices of family 8, then the chips whose X'tal list is kFamily10Xtal (families 10, 11, 14
    // and 15), then family 10 alone, which also has a CR list.
    const std::vector<int32_t> f8 = {15, 16, 17, 18, 19, 20, 21, 22, 23};
    const std::vector<int32_t> seven = {24, 25, 26, 27, 33, 28, 32, 34, 35, 36, 37, 38, 39};
    const std::vector<int32_t> f10 = {24, 25, 26, 27, 33};
    const std::vector<int32_t> upTo16k = {4000, 5333, 6400, 8000, 10666, 12800, 16000};
    const std::vector<int32_t> f17 = {4000, 5333, 6400, 8000, 10666, 12800, 16000, 21333, 25600, 32000};
    // f18 is f17 plus the two extra divisors: 4096000 / 96 = 42666 and 4096000 / 85 = 48188, both
    // truncated.
    std::vector<int32_t> f18 = f17;
    f18.push_back(42666);
    f18.push_back(48188);
    // Truncation example: KVK3522 at 4096 kHz with divisor 224 gives 4096000 / 224 = 18285.7,
    // stored as 18285. A CR case on a chip whose CR column is kNone expects an empty list.
    // Families 17 to 20 give the same rates for every oscillator kind.
    const std::vector<Case> cases = {
        {{0, 1, 2, 3, 4, 5}, 0, 64, {4000, 6400, 8000}},
        {{0, 1, 2, 3, 4, 5}, 1, 64, {4000, 6400, 8000}},
        {{0, 1, 2, 3, 4, 5}, 2, 64, {4000, 6400, 8000}},
        {{6}, 0, 1056, {6400, 8000}},
        {{6}, 1, 1056, {}},
        {{7}, 0, 384, {4000, 6000, 8000}},
        {{8}, 0, 4096, {4000, 5333, 8000}},
        {{9}, 0, 640, {4000, 8000, 16000, 32000}},
        {{10, 11}, 0, 256, {16000}},
        {{10, 11}, 1, 256, {16000}},
        {{12}, 0, 4096, {8000, 14222, 16000, 18285}},
        {{13, 14}, 0, 4096, {4000, 5333, 6400, 8000}},
        {f8, 0, 4096, {4000, 5333, 6400, 8000, 10666, 12800, 16000, 32000}},
        {f8, 2, 4096, {4000, 5333, 6400, 8000, 10666, 12800, 16000, 32000}},
        {f8, 1, 256, upTo16k},
        {seven, 0, 4096, upTo16k},
        {f10, 1, 256, upTo16k},
        {{28, 32, 34}, 1, 256, {}},
        {{29}, 0, 8192, {8000}},
        {{30, 31}, 0, 4096, {4000, 6400, 8000, 12800, 16000, 32000}},
        {{40}, 0, 8192, {4000, 5333, 6400}},
        {{41, 42}, 0, 4096, f17},
        {{41, 42}, 1, 4096, f17},
        {{41, 42}, 2, 4096, f17},
        {{43, 45, 46, 47, 48, 49, 50, 51}, 0, 4096, f18},
        {{43, 45}, 1, 4096, f18},
        {{44}, 0, 16384, {4000, 5333, 6095, 6400, 8000, 9846, 10666, 11636, 12800, 14222, 16000, 18285, 21333, 25600}},
        {{44}, 1, 16384, {4000, 5333, 6095, 6400, 8000, 9846, 10666, 11636, 12800, 14222, 16000, 18285, 21333, 25600}},
    };
    for (const Case& c : cases) {
        for (int32_t index : c.chips) {
            SCOPED_TRACE(std::string(DeviceTable[index].Model) + " oscillator " + std::to_string(c.osc));
            const DeviceParams p = Applied(index, c.osc, c.kHz);
            EXPECT_EQ(AvailableRates(p), c.rates);
            // Slots past the list must stay zero, because AvailableRates stops at the first zero.
            for (size_t i = c.rates.size(); i < kRateSlots; ++i) {
                EXPECT_EQ(p.Rate[i], 0) << i;
            }
            EXPECT_EQ(DeviceRates(index, c.osc, c.kHz), c.rates);
        }
    }
}

// With frequency 0, RateOf returns 0 for every divisor, so the stored slots are all zero and
// DeviceRates stops at once.
TEST(CatalogueRates, ZeroFrequencyGivesNoRates) {
    for (int32_t index : {0, 15, 41, 44}) {
        const DeviceParams p = Applied(index, 0, 0);
        for (int32_t rate : p.Rate) EXPECT_EQ(rate, 0);
        EXPECT_TRUE(DeviceRates(index, 0, 0).empty());
    }
}

// The ZN9987 rates fill twelve slots. Applying KVK3317 afterwards must clear slots 8 to 11, which
// ApplyDevice does by zeroing the arrays before copying.
TEST(CatalogueRates, SwitchingChipsLeavesOnlyTheNewLists) {
    DeviceParams p = Applied(43, 0, 4096);  // ZN9987: twelve rates
    ASSERT_EQ(AvailableRates(p).size(), 12u);
    p.DeviceIndex = 15;  // KVK3317
    ASSERT_TRUE(ApplyDevice(p));
    EXPECT_EQ(AvailableRates(p),
              (std::vector<int32_t>{4000, 5333, 6400, 8000, 10666, 12800, 16000, 32000}));
    for (int i = 8; i < kRateSlots; ++i) EXPECT_EQ(p.Rate[i], 0);
    for (int i = 8; i < kXtalDivisorSlots; ++i) EXPECT_EQ(p.XtalDivisor[i], 0);
    // 16 is the seventh and last entry of kFamily8Cr; the eighth slot is the zero padding.
    EXPECT_EQ(p.CrDivisor[6], 16);
    EXPECT_EQ(p.CrDivisor[7], 0);

    // A new frequency counts only once ApplyDevice runs again.
    p.OscFrequency = 8192;
    // Rate still holds the value from the earlier ApplyDevice call, 4096000 / 1024 = 4000. After a
    // new ApplyDevice call it becomes 8192000 / 1024 = 8000.
    EXPECT_EQ(p.Rate[0], 4000);
    ASSERT_TRUE(ApplyDevice(p));
    EXPECT_EQ(p.Rate[0], 8000);
}

// Even with CR requested, a family-19 chip gets the fourteen family divisors in the X'tal column.
// The last two slots and the whole CR column stay zero.
TEST(CatalogueRates, FamilyDivisorListsFillTheXtalColumn) {
    const DeviceParams p = Applied(44, 1, 16384);
    const int32_t expected[] = {4096, 3072, 2688, 2560, 2048, 1664, 1536, 1408,
                                1280, 1152, 1024, 896,  768,  640,  0,    0};
    for (int i = 0; i < kXtalDivisorSlots; ++i) EXPECT_EQ(p.XtalDivisor[i], expected[i]) << i;
    for (int32_t d : p.CrDivisor) EXPECT_EQ(d, 0);
    EXPECT_EQ(FamilyDivisors(17).size(), 10u);
    EXPECT_EQ(FamilyDivisors(20).size(), 12u);
    EXPECT_TRUE(FamilyDivisors(8).empty());
}

// 2147483647 * 1000 / 16 exceeds INT32_MAX, so RateOf yields 0 and the list ends before its first
// entry. Oscillator kind 3 and index -1 are outside the ranges DeviceDivisors accepts.
TEST(CatalogueRates, AbsurdFrequencyDoesNotOverflow) {
    const DeviceParams p = Applied(0, 0, 0x7FFFFFFF);  // 2^31 kHz / 16 does not fit
    EXPECT_EQ(p.Rate[0], 0);
    EXPECT_TRUE(DeviceRates(0, 0, 0x7FFFFFFF).empty());
    EXPECT_TRUE(DeviceRates(0, 3, 64).empty());
    EXPECT_TRUE(DeviceRates(-1, 0, 64).empty());
}

// SerialRomIndex changes only for chips with SerialRomUse 1, where an out-of-range index becomes 3
// ("No Use", size 0). KVK3317 keeps index 0 but takes its size from its own row, and KVK1971 keeps
// -1.
TEST(CatalogueCompanion, SerialRomDecidesTheSizeLimit) {
    struct Case {
        int32_t device, serial;
        const char* number;
        int32_t maxData;
        int32_t serialAfter;
    } cases[] = {
        {12, 3, "No Use", 0, 3},        // KVK3522 without companion: no size test
        {12, 2, "3160", 0x60000, 2},    // with KVK3160
        {13, 0, "3161", 0x20000, 0},    // KVK3122 with KVK3161
        {14, 1, "3163", 0x40000, 1},    // KVK3322 with KVK3163
        {29, 1, "3163", 0x40000, 1},    // KVK3026A with KVK3163
        {12, -1, "No Use", 0, 3},       // unknown companion text: "No Use"
        {13, 4, "No Use", 0, 3},
        {15, 0, "", 0x800000, 0},       // KVK3317 takes no companion
        {7, -1, "", 0, -1},             // KVK1971: unbounded, no companion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DeviceTable[c.device].Model) + " serial " + std::to_string(c.serial));
        const DeviceParams p = Applied(c.device, 0, 4096, c.serial);
        EXPECT_STREQ(p.SerialRomNumber, c.number);
        EXPECT_EQ(p.MaxDataSize, c.maxData);
        EXPECT_EQ(p.SerialRomIndex, c.serialAfter);
    }
}

// 52 is one past the last row. A refused index must leave every derived field as MakeDeviceParams
// set it.
TEST(CatalogueApply, UnknownChipIsRefusedAndChangesNothing) {
    DeviceParams before = MakeDeviceParams(15);
    for (int32_t bad : {-1, 52, 1000}) {
        DeviceParams p = before;
        p.DeviceIndex = bad;
        EXPECT_FALSE(ApplyDevice(p));
        EXPECT_EQ(std::memcmp(p.ChipNumber, before.ChipNumber, sizeof p.ChipNumber), 0);
        EXPECT_EQ(p.MaxDataSize, before.MaxDataSize);
        EXPECT_EQ(p.RomFamily, before.RomFamily);
        EXPECT_EQ(p.Rate[0], before.Rate[0]);
        EXPECT_EQ(FindDeviceRow(bad), nullptr);
    }
}

// Index 15 is the default chip. Its last rate, 4096000 / 128 = 32000, fills slot 7. For index 44
// the frequency comes from that row's X'tal default.
TEST(CatalogueApply, DefaultParameters) {
    const DeviceParams p = MakeDeviceParams();
    EXPECT_EQ(p.DeviceIndex, 15);
    EXPECT_STREQ(p.ChipNumber, "3317");
    EXPECT_EQ(ModelName(p), "KVK3317");
    EXPECT_EQ(p.OscillatorKind, 0);
    EXPECT_EQ(p.OscFrequency, 4096);
    EXPECT_EQ(p.LayoutMode, 0);
    EXPECT_EQ(p.BoundaryUnit, 128);
    EXPECT_EQ(p.RomFamily, 8);
    EXPECT_EQ(p.Rate[7], 32000);
    EXPECT_EQ(MakeDeviceParams(-1).DeviceIndex, 15);
    EXPECT_EQ(ModelName(MakeDeviceParams(44)), "ZN9579");
    EXPECT_EQ(MakeDeviceParams(44).OscFrequency, 16384);
}

}  // namespace
}  // namespace hq

namespace hq {
namespace {

// ZN9987 has ADPCM set 6 {0, 1} followed by PCM set 4 {2, 3, 4}. The inner loop checks codes 0 to
// 11, including 10, which no set lists, so IsMethodOffered must agree with OfferedMethods for each
// code.
TEST(CatalogueMethods, SetsInOfferingOrder) {
    struct Case {
        int32_t device;
        std::vector<uint32_t> methods;
    } cases[] = {
        {15, {5, 3}},                       // KVK3317: "4bit ADPCM", "8bit Straight PCM"
        {13, {5, 6}},                       // KVK3122: "4bit ADPCM", "3bit ADPCM"
        {24, {2, 3}},                       // KVK6279: PCM only
        {30, {5, 1, 7, 8, 9, 11, 2, 3, 4}}, // KVK6284
        {40, {3}},                          // ZN9177W
        {41, {5, 1, 2, 3}},                 // KVK6247
        {43, {0, 1, 2, 3, 4}},              // ZN9987
        {44, {5, 0, 1, 7, 8, 9, 11, 2, 3, 4}},  // ZN9579
    };
    for (const Case& c : cases) {
        const DeviceParams p = MakeDeviceParams(c.device);
        EXPECT_EQ(OfferedMethods(p), c.methods) << DeviceTable[c.device].Model;
        for (uint32_t m = 0; m < 12; ++m) {
            const bool listed = std::find(c.methods.begin(), c.methods.end(), m) != c.methods.end();
            EXPECT_EQ(IsMethodOffered(p, m), listed) << DeviceTable[c.device].Model << ' ' << m;
        }
    }
    // Direct set lookups: 10 is one past the last ADPCM set and -1 is below the PCM sets, and both
    // give empty spans.
    EXPECT_EQ(AdpcmSetMethods(1).size(), 1u);
    EXPECT_EQ(AdpcmSetMethods(1)[0], 6u);
    EXPECT_EQ(AdpcmSetMethods(4).size(), 5u);
    EXPECT_EQ(AdpcmSetMethods(7).size(), 6u);
    EXPECT_TRUE(AdpcmSetMethods(10).empty());
    EXPECT_TRUE(PcmSetMethods(-1).empty());
}

}  // namespace
}  // namespace hq
