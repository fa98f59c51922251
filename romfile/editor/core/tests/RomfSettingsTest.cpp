// Settings of the ROM file editor: defaults, the reading rules of both
// sections and a save/load round trip.
#include <gtest/gtest.h>

#include <functional>

#include "hq/romf/Catalogue.h"
#include "hq/romf/RomfSettings.h"

namespace hq {
namespace {

WorksheetDocument Loaded(MemorySettings& store) {
    WorksheetDocument doc;
    LoadSettings(doc, store);
    return doc;
}

TEST(RomfSettings, NothingStoredGivesTheDefaults) {
    MemorySettings store;
    const WorksheetDocument doc = Loaded(store);
    EXPECT_STREQ(doc.Device.ChipNumber, "3317");
    EXPECT_EQ(doc.Device.SerialRomIndex, kSerialRomNoUse);
    EXPECT_EQ(doc.Device.OscillatorKind, 0);
    EXPECT_EQ(doc.Device.OscFrequency, 4096);  // the chip's X'tal default
    EXPECT_GT(doc.Device.Rate[0], 0);          // so the rate list is there from the start
    EXPECT_EQ(doc.Device.LayoutMode, 0);
    EXPECT_EQ(doc.Device.BoundaryUnit, 128);
    EXPECT_EQ(doc.PlayBufferSize, 0x400000);
    EXPECT_EQ(doc.BinaryMake, 0);
    EXPECT_EQ(doc.BlankData, 0);
    EXPECT_EQ(doc.LineColor, (std::array<std::uint32_t, 5>{0x808000, 0x00A2A2, 0x40A5FF, 0xFFFFFF, 0}));
    EXPECT_EQ(doc.DispInfo, DefaultDisplayColumns());
    EXPECT_EQ(doc.VisibleCount, 10);
    EXPECT_EQ(doc.VisibleColumns[0], 10);
    EXPECT_EQ(doc.VisibleColumns[9], 100);
}

struct Case {
    const char* section;
    const char* key;
    const char* stored;
    const char* key2;     // a second value, or null
    const char* stored2;
    std::function<void(const WorksheetDocument&)> check;
};

TEST(RomfSettings, ReadingRules) {
    const std::vector<Case> cases = {
        {"Config", "Play Buffer", "1000", nullptr, nullptr,
         [](const WorksheetDocument& d) { EXPECT_EQ(d.PlayBufferSize, 0x100000); }},
        {"Config", "Binary Make", "7", nullptr, nullptr, [](const WorksheetDocument& d) { EXPECT_EQ(d.BinaryMake, 1); }},
        {"Device", "Phrase", "2", "EachUnitSize", "256",
         [](const WorksheetDocument& d) { EXPECT_EQ(d.Device.LayoutMode, 1); }},
        {"Device", "Phrase", "5", nullptr, nullptr, [](const WorksheetDocument& d) { EXPECT_EQ(d.Device.LayoutMode, 0); }},
        {"Device", "Phrase", "1", "EachUnitSize", "0",
         [](const WorksheetDocument& d) { EXPECT_EQ(d.Device.LayoutMode, 0); }},
        {"Device", "OscDevice", "5", nullptr, nullptr,
         [](const WorksheetDocument& d) { EXPECT_EQ(d.Device.OscillatorKind, 0); }},
        {"Device", "OscDevice", "1", nullptr, nullptr,
         [](const WorksheetDocument& d) {
             EXPECT_EQ(d.Device.OscillatorKind, 1);
             EXPECT_EQ(d.Device.OscFrequency, 256);  // the CR default
         }},
        {"Device", "OscFrequency", "-5", nullptr, nullptr,
         [](const WorksheetDocument& d) { EXPECT_EQ(d.Device.OscFrequency, 4096); }},
        {"Device", "OscFrequency", "4000", nullptr, nullptr,
         [](const WorksheetDocument& d) { EXPECT_EQ(d.Device.OscFrequency, 4000); }},
        {"Device", "VoiceLSI", "9999", nullptr, nullptr,
         [](const WorksheetDocument& d) { EXPECT_STREQ(d.Device.ChipNumber, "3317"); }},
        {"Device", "VoiceLSI", "3522", "SerialRom", "3163",
         [](const WorksheetDocument& d) {
             EXPECT_STREQ(d.Device.ChipNumber, "3522");
             EXPECT_EQ(d.Device.SerialRomIndex, 1);
         }},
        {"Device", "VoiceLSI", "3522", "SerialRom", "junk",
         [](const WorksheetDocument& d) {
             EXPECT_EQ(d.Device.SerialRomIndex, kSerialRomNoUse);
             EXPECT_STREQ(d.Device.SerialRomNumber, "No Use");
         }},
        {"Config", "Line Color 3", "255", nullptr, nullptr,
         [](const WorksheetDocument& d) { EXPECT_EQ(d.LineColor[2], 255u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        MemorySettings store;
        store.WriteString(c.section, c.key, c.stored);
        if (c.key2) store.WriteString(c.section, c.key2, c.stored2);
        c.check(Loaded(store));
    }
}

TEST(RomfSettings, UnknownChipIsSavedAsTheDefault) {
    MemorySettings store;
    store.WriteString("Device", "VoiceLSI", "NOPE");
    const WorksheetDocument doc = Loaded(store);
    MemorySettings out;
    SaveSettings(doc, out);
    EXPECT_EQ(out.Value("Device", "VoiceLSI"), "3317");
}

// The ten columns: a missing or empty entry gives all ten their defaults;
// every other entry is kept as read and written back so.
TEST(RomfSettings, DisplayColumns) {
    auto storeAll = [](MemorySettings& s) {
        for (int i = 0; i < 10; ++i) {
            // Reversed orders, item 5 as "Fs [Hz]" (51), item 3 hidden.
            const DisplayColumn c{i == 2 ? 0 : 1, 10 * (i + 1) + (i == 4 ? 1 : 0), 10 - i};
            s.WriteString("Config", "Disp Info " + std::to_string(i), FormatDispInfo(c));
        }
    };
    {
        MemorySettings s;
        storeAll(s);
        EXPECT_EQ(s.Value("Config", "Disp Info 4"), "1 051 06");
        const WorksheetDocument d = Loaded(s);
        EXPECT_EQ(d.DispInfo[4], (DisplayColumn{1, 51, 6}));
        EXPECT_EQ(d.DispInfo[2].Shown, 0);
        EXPECT_EQ(d.VisibleCount, 9);
        EXPECT_EQ(d.VisibleColumns[0], 100);
    }
    const std::vector<std::pair<int, const char*>> resetting = {
        {9, nullptr},  // only nine stored
        {3, ""},       // one empty
    };
    for (const auto& [item, text] : resetting) {
        SCOPED_TRACE(text ? "(empty)" : "(missing)");
        MemorySettings s;
        storeAll(s);
        if (text)
            s.WriteString("Config", "Disp Info " + std::to_string(item), text);
        else
            s.Remove("Config", "Disp Info " + std::to_string(item));
        const WorksheetDocument d = Loaded(s);
        EXPECT_EQ(d.DispInfo, DefaultDisplayColumns());
        MemorySettings out;
        SaveSettings(d, out);
        EXPECT_EQ(out.Value("Config", "Disp Info " + std::to_string(item)),
                  FormatDispInfo(DefaultDisplayColumns()[static_cast<std::size_t>(item)]));
    }

    // Item 6 ("St / Mo", stored at order 5) replaced by each text: what it
    // reads as, which ids the view shows in order, and what is written back.
    // The other nine keep their stored values whatever item 6 holds.
    struct Kept {
        const char* stored;
        DisplayColumn read;
        std::vector<std::int32_t> visible;
        const char* written;
    };
    const std::vector<Kept> kept = {
        {"1 060 05", {1, 60, 5}, {100, 90, 80, 70, 60, 51, 40, 20, 10}, "1 060 05"},
        {"1 060 11", {1, 60, 11}, {100, 90, 80, 70, 51, 40, 20, 10}, "1 060 11"},  // never shown
        {"1 060 00", {1, 60, 0}, {100, 90, 80, 70, 51, 40, 20, 10}, "1 060 00"},
        {"1 060 -3", {1, 60, -3}, {100, 90, 80, 70, 51, 40, 20, 10}, "1 060 -3"},
        {"0 060 05", {0, 60, 5}, {100, 90, 80, 70, 51, 40, 20, 10}, "0 060 05"},
        {"1 060 01", {1, 60, 1}, {60, 90, 80, 70, 51, 40, 20, 10}, "1 060 01"},  // shown ahead of item 10 at order 1
        {"1 0", {1, 0, 0}, {100, 90, 80, 70, 51, 40, 20, 10}, "1 000 00"},         // missing numbers read as 0
        {"x yyy zz", {0, 0, 0}, {100, 90, 80, 70, 51, 40, 20, 10}, "0 000 00"},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.stored);
        MemorySettings s;
        storeAll(s);
        s.WriteString("Config", "Disp Info 5", k.stored);
        const WorksheetDocument d = Loaded(s);
        EXPECT_EQ(d.DispInfo[5], k.read);
        EXPECT_EQ(d.DispInfo[4], (DisplayColumn{1, 51, 6}));
        EXPECT_EQ(d.DispInfo[2], (DisplayColumn{0, 30, 8}));
        EXPECT_EQ(std::vector<std::int32_t>(d.VisibleColumns.begin(), d.VisibleColumns.begin() + d.VisibleCount),
                  k.visible);
        MemorySettings out;
        SaveSettings(d, out);
        EXPECT_EQ(out.Value("Config", "Disp Info 5"), k.written);
        EXPECT_EQ(out.Value("Config", "Disp Info 4"), "1 051 06");
    }
}

// With no usable stored frequency each chip starts at its oscillator's
// default, so its rate list is filled.  The chips without a CR oscillator
// (CR default 0) at X'tal(External): KVK6254 takes the dialog's 4096 kHz,
// the others their crystal's figure.
TEST(RomfSettings, StartingFrequencyOfChipsWithoutCrOscillator) {
    int checked = 0;
    for (std::int32_t index = 0; index < kDeviceCount; ++index) {
        const DeviceRow& row = DeviceTable[static_cast<std::size_t>(index)];
        if (row.CrDefaultKHz != 0) continue;
        for (const char* stored : std::initializer_list<const char*>{nullptr, "0", "-20"}) {
            SCOPED_TRACE(std::string(row.Model) + " " + (stored ? stored : "(none)"));
            MemorySettings store;
            store.WriteString("Device", "VoiceLSI", row.Number);
            store.WriteInt("Device", "OscDevice", 2);
            if (stored) store.WriteString("Device", "OscFrequency", stored);
            const WorksheetDocument doc = Loaded(store);
            EXPECT_EQ(doc.Device.OscillatorKind, 2);
            const std::int32_t expected = std::string(row.Model) == "KVK6254" ? 4096 : row.XtalDefaultKHz;
            EXPECT_EQ(doc.Device.OscFrequency, expected);
            EXPECT_GT(doc.Device.Rate[0], 0);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3 * 30);  // 52 chips, 22 of them with a CR oscillator

    // KVK6254's rates with the external crystal: 4096 kHz over its X'tal
    // divisors 1024, 768, 640, 512, 384, 320, 256.
    MemorySettings store;
    store.WriteString("Device", "VoiceLSI", "6254");
    store.WriteInt("Device", "OscDevice", 2);
    const WorksheetDocument doc = Loaded(store);
    EXPECT_EQ(std::vector<std::int32_t>(doc.Device.Rate, doc.Device.Rate + 8),
              (std::vector<std::int32_t>{4000, 5333, 6400, 8000, 10666, 12800, 16000, 0}));
    MemorySettings out;
    SaveSettings(doc, out);
    EXPECT_EQ(out.Value("Device", "OscFrequency"), "4096");

    // A stored frequency is kept; a chip with a CR oscillator still takes
    // its CR default at X'tal(External).
    EXPECT_EQ(StartingFrequency(FindDeviceIndex("3317"), 2), 256);
    store.WriteInt("Device", "OscFrequency", 8000);
    EXPECT_EQ(Loaded(store).Device.OscFrequency, 8000);
}

TEST(RomfSettings, SaveWritesEveryKeyAndReadsBack) {
    MemorySettings store;
    store.WriteString("Device", "VoiceLSI", "6284");
    store.WriteInt("Device", "Phrase", 1);
    store.WriteInt("Device", "EachUnitSize", 512);
    store.WriteInt("Device", "OscFrequency", 5000);
    WorksheetDocument doc = Loaded(store);
    doc.LastAccessFolder = "/a/";
    doc.LastAccessFolder2 = "/b/";
    doc.BinaryMake = 1;
    doc.BlankData = 0xFF;
    doc.DispInfo[0].Shown = 0;
    MemorySettings out;
    SaveSettings(doc, out);
    const char* const config[] = {"Last Access Folder", "Last Access Folder 2", "Binary Make", "Play Buffer",
                                  "Blank Data", "Line Color 1", "Line Color 5", "Disp Info 0", "Disp Info 9"};
    for (const char* k : config) EXPECT_TRUE(out.Has("Config", k)) << k;
    const char* const device[] = {"VoiceLSI", "SerialRom", "OscDevice", "OscFrequency", "Phrase", "EachUnitSize"};
    for (const char* k : device) EXPECT_TRUE(out.Has("Device", k)) << k;
    EXPECT_EQ(out.Value("Config", "Disp Info 0"), "0 010 01");
    EXPECT_EQ(out.Value("Device", "SerialRom"), "");  // the chip takes no companion

    const WorksheetDocument back = Loaded(out);
    EXPECT_STREQ(back.Device.ChipNumber, "6284");
    EXPECT_EQ(back.Device.LayoutMode, 1);
    EXPECT_EQ(back.Device.BoundaryUnit, 512);
    EXPECT_EQ(back.Device.OscFrequency, 5000);
    EXPECT_EQ(back.LastAccessFolder, "/a/");
    EXPECT_EQ(back.BinaryMake, 1);
    EXPECT_EQ(back.BlankData, 0xFF);
    EXPECT_EQ(back.DispInfo, doc.DispInfo);
}

}  // namespace
}  // namespace hq
