// The rules of the Select Device dialog, the Setup pages and the noise
// reduction dialog, without their windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "hq/romf/Catalogue.h"
#include "hq/romf/NoiseReductionForm.h"
#include "hq/romf/SelectDeviceModel.h"
#include "hq/romf/SetupPages.h"

namespace hq {
namespace {

// The tests name chips by number without the model prefix: "3317" stands for the model shown as
// KVK3317, and the result is the catalogue index FindDeviceIndex returns.
std::int32_t Chip(const char* number) { return FindDeviceIndex(number); }

// ---- Select Device -------------------------------------------------------------

TEST(SelectDevice, ChipListLeavesOutKvk3026aAndIsFoundByName) {
    // The choice list is the catalogue minus KVK3026A, so it has 51 entries while the catalogue
    // keeps the chip.
    const std::vector<std::string> names = DeviceChoices();
    EXPECT_EQ(names.size(), 51u);
    EXPECT_EQ(std::find(names.begin(), names.end(), "KVK3026A"), names.end());
    // DeviceChoiceOf maps a catalogue index to a list position and gives no value for a chip left
    // out of the list.
    EXPECT_FALSE(DeviceChoiceOf(Chip("3026A")).has_value());
    // KVK6284 stands where KVK3026A stood in the catalogue.
    EXPECT_EQ(DeviceChoiceOf(Chip("6284")), Chip("3026A"));
    // Every listed chip must round-trip: its list position gives a name, and that name gives back
    // the same catalogue index.
    for (std::int32_t i = 0; i < kDeviceCount; ++i) {
        if (const auto at = DeviceChoiceOf(i)) {
            EXPECT_EQ(DeviceIndexOfChoice(names[static_cast<std::size_t>(*at)]), i);
        }
    }
    // An unknown name gives -1 rather than a position.
    EXPECT_EQ(DeviceIndexOfChoice("KVK9999"), -1);
    // The serial ROM combo offers three chips and then "No Use", in this order.
    EXPECT_EQ(SerialRomChoices(), (std::vector<std::string>{"KVK3161", "KVK3163", "KVK3160", "No Use"}));
}

TEST(SelectDevice, PerChipTables) {
    std::vector<std::string> companion, cr, external, boundary;
    // Every chip must allow oscillator kind 0. Kinds 1 and 2, the companion flag and boundary
    // units are gathered into lists of models and compared whole below.
    for (std::int32_t i = 0; i < kDeviceCount; ++i) {
        const std::string m = DeviceTable[static_cast<std::size_t>(i)].Model;
        EXPECT_TRUE(OscillatorEnabled(i, 0)) << m;
        if (CompanionEnabled(i)) companion.push_back(m);
        if (OscillatorEnabled(i, 1)) cr.push_back(m);
        if (OscillatorEnabled(i, 2)) external.push_back(m);
        if (BoundaryUnitAllowed(i)) boundary.push_back(m);
    }
    EXPECT_EQ(companion, (std::vector<std::string>{"KVK3522", "KVK3122", "KVK3322", "KVK3026A"}));
    // 22 chips offer CR, written as the sum of four groups.
    EXPECT_EQ(cr.size(), 6u + 2u + 9u + 5u);
    EXPECT_EQ(external, std::vector<std::string>{"KVK6254"});
    EXPECT_EQ(boundary, (std::vector<std::string>{"KVK1971", "KVK3912", "KVK3121", "KVK6284", "KVK6289", "ZN9177W",
                                                  "ZN9579"}));
    // One expected frequency range in kHz for a chip and oscillator kind; nullopt where the chip
    // has no range for that kind.
    struct Range {
        const char* chip;
        int kind;
        std::optional<std::pair<int, int>> range;
    };
    const Range ranges[] = {
        {"3505", 1, std::pair{40, 256}},    {"35P08", 0, std::pair{40, 140}},  {"3961", 1, std::nullopt},
        {"3121", 0, std::pair{640, 640}},   {"3317", 0, std::pair{3500, 4500}}, {"6277", 1, std::pair{200, 300}},
        {"6254", 2, std::pair{3500, 17000}}, {"35548", 0, std::pair{4096, 4096}}, {"9918", 0, std::pair{3500, 4500}},
        {"9579", 0, std::pair{16384, 16384}}, {"3026A", 0, std::pair{6000, 8192}}, {"6289", 0, std::pair{4000, 6000}},
    };
    // The chip and kind are streamed into the failure message so a wrong row can be found.
    for (const Range& r : ranges) EXPECT_EQ(FrequencyRange(Chip(r.chip), r.kind), r.range) << r.chip << " " << r.kind;
    // KVK6254 starts X'tal(External) at 4096, inside its 3500-17000 range. KVK6253 has no default
    // for CR.
    EXPECT_EQ(DefaultFrequency(Chip("6254"), 2), 4096);
    EXPECT_EQ(DefaultFrequency(Chip("6253"), 1), std::nullopt);
    // RangeText shows a range as "( lowkHz - highkHz )" and is empty for a kind with no range.
    EXPECT_EQ(RangeText(Chip("3912"), 0), "( 4000kHz - 8000kHz )");
    EXPECT_EQ(RangeText(Chip("3912"), 1), "");
}

TEST(SelectDevice, AvailableRates) {
    // Entries are joined by a comma and two spaces. Some rates for KVK3522 at 4096 appear in
    // parentheses.
    EXPECT_EQ(AvailableRatesText(Chip("3317"), 1, 256), "4.0,  5.3,  6.4,  8.0,  10.6,  12.8,  16.0");
    EXPECT_EQ(AvailableRatesText(Chip("3522"), 0, 4096), "8.0,  (14.2),  16.0,  (18.3)");
    // A frequency outside the range empties the list; without a range the
    // list is left alone.
    EXPECT_EQ(RefreshRatesText(Chip("3317"), 0, "4501"), "");
    // 4096 lies inside KVK3317's 3500-4500 for kind 0, so the list is filled. KVK3961 has no CR
    // range, so nullopt means "leave the list as it is", unlike the empty string.
    EXPECT_NE(RefreshRatesText(Chip("3317"), 0, "4096"), "");
    EXPECT_EQ(RefreshRatesText(Chip("3961"), 1, "100"), std::nullopt);
}

TEST(SelectDevice, ControlsFollowTheChip) {
    // Starts from KVK3317 on CR at 256 with a unit of 128, then switches chips to see which values
    // ChooseDevice rewrites in place.
    SelectDeviceValues v;
    v.DeviceIndex = Chip("3317");
    v.OscillatorKind = 1;
    v.FrequencyText = "256";
    v.UnitText = "128";
    // KVK6254: CR is gone, X'tal takes over; X'tal(External) brings 4096.
    DeviceControlState s = ChooseDevice(v, Chip("6254"));
    EXPECT_EQ(v.OscillatorKind, 0);
    EXPECT_EQ(v.FrequencyText, "4096");
    EXPECT_TRUE(s.oscillator[2]);
    EXPECT_FALSE(s.companion);
    // Changing to external keeps 4096, which lies inside 3500-17000.
    ChooseOscillator(v, 2);
    EXPECT_EQ(v.FrequencyText, "4096");
    EXPECT_EQ(RangeText(v.DeviceIndex, v.OscillatorKind), "( 3500kHz - 17000kHz )");

    // ZN9177W: always "Boundary Unit" with 2048 bytes.
    s = ChooseDevice(v, Chip("9177W"));
    EXPECT_EQ(v.LayoutMode, 1);
    EXPECT_EQ(v.UnitText, "2048");
    EXPECT_FALSE(s.continuous);
    EXPECT_TRUE(s.boundary);
    EXPECT_FALSE(s.unitEdit);
    // With -1 for the companion, the check passes for this chip and does not undo the forced
    // layout.
    EXPECT_EQ(CheckDeviceOk(v, -1), std::nullopt);
    EXPECT_EQ(v.LayoutMode, 1);

    // A chip without boundary units falls back to "Continuous".
    s = ChooseDevice(v, Chip("3317"));
    EXPECT_EQ(v.LayoutMode, 0);
    EXPECT_FALSE(s.layoutChoice || s.unitEdit);
    EXPECT_EQ(v.FrequencyText, "4096");
}

TEST(SelectDevice, OkChecks) {
    // One dialog state and the message CheckDeviceOk should return; nullopt means the dialog may
    // close.
    struct Case {
        const char* chip;
        int kind;
        const char* frequency;
        int layout;
        const char* unit;
        int companion;
        std::optional<std::string> fault;
    };
    // Rows: an empty frequency, and 4501 just above 3317's 4500 limit. For a boundary layout, a
    // unit of "0" or empty is refused. The companion chip KVK3522 is refused with -1 and accepted
    // with choice 2.
    const Case cases[] = {
        {"3317", 0, "4096", 0, "128", -1, std::nullopt},
        {"3317", 0, "", 0, "128", -1, std::string(kMsgUnknownOscillator)},
        {"3317", 0, "4501", 0, "128", -1, std::string(kMsgUnknownFrequency)},
        {"6284", 0, "5000", 1, "0", -1, std::string(kMsgUnknownUnitSize)},
        {"6284", 0, "5000", 1, "", -1, std::string(kMsgUnknownUnitSize)},
        {"6284", 0, "5000", 1, "64", -1, std::nullopt},
        {"3522", 0, "4096", 0, "128", -1, std::string(kMsgUnknownSerialRom)},
        {"3522", 0, "4096", 0, "128", 2, std::nullopt},
        {"3961", 1, "77", 0, "", -1, std::nullopt},  // no range for CR: not checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.frequency);
        SelectDeviceValues v{Chip(c.chip), 3, c.kind, c.layout, c.frequency, c.unit};
        EXPECT_EQ(CheckDeviceOk(v, c.companion), c.fault);
        if (!c.fault && CompanionEnabled(v.DeviceIndex)) {
            EXPECT_EQ(v.SerialRomIndex, c.companion);
        }
    }
    // An index of -1 gives an empty string, not nullopt: the check fails, but there is no text to
    // show.
    SelectDeviceValues unknown{-1, 3, 0, 0, "4096", "128"};
    EXPECT_EQ(CheckDeviceOk(unknown, -1), std::string());  // stays open without a message
}

// ---- Setup -----------------------------------------------------------------------

TEST(SetupPages, CreatePageChecks) {
    // The play buffer and blank data texts as typed on the Create page.
    struct Case {
        const char* buffer;
        const char* blank;
        std::optional<std::string> fault;
    };
    // An empty buffer and a bad buffer ("0", "x") get different messages. "100" does not fit one
    // byte. "FF" and "ff" both give 255, so the blank data is read as hex in either case.
    const Case cases[] = {
        {"", "00", std::string(kMsgNoPlayBufferSize)}, {"0", "00", std::string(kMsgBadPlayBufferSize)},
        {"x", "00", std::string(kMsgBadPlayBufferSize)}, {"3", "", std::string(kMsgNoBlankData)},
        {"3", "100", std::string(kMsgBadBlankData)},   {"3", "FF", std::nullopt},
        {"3", "ff", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buffer) + "/" + c.blank);
        SetupValues v;
        // v is checked only on success, where all three fields must be stored.
        EXPECT_EQ(LeaveCreatePage(c.buffer, c.blank, "T", v), c.fault);
        if (!c.fault) {
            EXPECT_EQ(v.playBufferMB, 3);
            EXPECT_EQ(v.blankData, 255);
            EXPECT_EQ(v.title, "T");
        }
    }
    // Each MB counts 524288 samples: 3 × 524288 = 1572864. The same rate turns 0x400000 samples
    // into 8 MB.
    EXPECT_EQ(PlayBufferSamples(3), 1572864);
    // Written back as two upper-case hex digits, with a leading zero.
    EXPECT_EQ(BlankDataText(0x0A), "0A");
}

TEST(SetupPages, OrdersStayAPermutation) {
    // The defaults hold orders 1 to 10 by index. This follows from the shift traced below.
    std::array<DisplayColumn, kDisplayColumnCount> items = DefaultDisplayColumns();
    // Moving index 9 to order 1 pushes every order from 1 to 9 up by one, so index k gets k+2.
    MoveColumnOrder(items, 9, 1);  // item 10 to the front
    EXPECT_EQ(items[9].Order, 1);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(items[k].Order, static_cast<int>(k) + 2);
    // Index 8 now holds 10, one more than the 9 choices its own combo lists. The orders stay a
    // permutation even so.
    EXPECT_EQ(items[8].Order, 10);  // beyond what item 9's combo shows
    EXPECT_EQ(OrderChoices(8), 9);
    EXPECT_EQ(OrderChoices(9), 10);
    // Index 0 moves from 2 to 5. The holders of 3, 4 and 5 step down to 2, 3 and 4, so orders
    // 2,3,4,5,6…,1 become 5,2,3,4,6…,1.
    MoveColumnOrder(items, 0, 5);  // item 1 (order 2) to 5
    std::array<int, 10> orders{};
    for (std::size_t k = 0; k < items.size(); ++k) orders[k] = items[k].Order;
    EXPECT_EQ(orders, (std::array<int, 10>{5, 2, 3, 4, 6, 7, 8, 9, 10, 1}));

    EXPECT_EQ(ColumnContents(7), (std::vector<std::string>{"Time [s]", "Time [ms]"}));
    EXPECT_EQ(ColumnContents(4).size(), 5u);
    // True while any column's Shown is non-zero; false once all are zero.
    EXPECT_TRUE(AnyColumnShown(items));
    for (auto& c : items) c.Shown = 0;
    EXPECT_FALSE(AnyColumnShown(items));
}

// ---- Granular Noise Reduction ------------------------------------------------------

TEST(NoiseReduction, FormStatesAndChecks) {
    // A default form is global: it has the plain caption and its edits are enabled.
    NoiseReductionForm f;
    EXPECT_EQ(f.Caption(), "Granular Noise Reduction");
    EXPECT_TRUE(f.EditsEnabled());
    // Turning Global off disables the edits. The parameter set stays enabled until Enabled is
    // cleared.
    f.Global = 0;
    EXPECT_FALSE(f.EditsEnabled());
    EXPECT_TRUE(f.ParameterSetEnabled());
    // With Global off, Accept parses neither text, so even junk passes.
    EXPECT_EQ(f.Accept("junk", "junk"), std::nullopt);  // individual: nothing read
    f.Enabled = 0;
    EXPECT_FALSE(f.ParameterSetEnabled());
    f.Enabled = 1;
    f.Global = 1;
    // Accepted texts are parsed into Frequency and LevelPercent. 100 passes but 100.5 is refused,
    // and a frequency of -1 is refused.
    EXPECT_EQ(f.Accept("7", "100"), std::nullopt);
    EXPECT_EQ(f.Frequency, 7);
    EXPECT_EQ(f.LevelPercent, 100.0);
    EXPECT_EQ(f.Accept("7", "100.5"), std::string(kMsgIllegalLevel));
    EXPECT_EQ(f.Accept("-1", "5"), std::string(kMsgIllegalFrequency));

    NoiseReductionForm voice;
    // A per-voice form is captioned with the voice name between dashes. Its radio buttons are
    // disabled while its edits stay on.
    voice.PerVoice = 1;
    voice.VoiceName = "alpha";
    voice.LevelPercent = 2.5;
    EXPECT_EQ(voice.Caption(), "---<alpha>---");
    EXPECT_FALSE(voice.RadiosEnabled());
    EXPECT_TRUE(voice.EditsEnabled());
    // The level is shown without trailing zeros.
    EXPECT_EQ(voice.LevelText(), "2.5");
    EXPECT_EQ(voice.Accept("12", "-1"), std::string(kMsgIllegalLevel));
}

}  // namespace
}  // namespace hq
