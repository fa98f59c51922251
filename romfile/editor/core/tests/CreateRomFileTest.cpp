// Create > ROM File run through the document command with scripted dialog
// answers, on voice files written here.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptedDialogs.h"
#include "hq/AtomicFile.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/MethodSets.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"

namespace hq {
namespace {

using test::DocFixture;
namespace fs = std::filesystem;

// n samples of a sine wave with amplitude 8000, advancing `step` radians per sample.
std::vector<int16_t> Tone(int n, double step) {
    std::vector<int16_t> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = static_cast<int16_t>(8000 * std::sin(i * step));
    return s;
}

// Two voices of the default chip (KVK3317) in "4bit ADPCM".
void TwoVoices(DocFixture& f) {
    // The lines use phrases 1 and 2, with lengths that match the 800 and 1200 samples written.
    const std::string a = test::WritePcm(f.Path("alpha.pcm"), Tone(800, 0.05));
    const std::string b = test::WritePcm(f.Path("beta.pcm"), Tone(1200, 0.03));
    auto& lines = f.doc->Doc().Lines;
    lines[0] = test::MakeVoiceLine(a, 1, 800, CodingMethod::Adpcm_4bit);
    lines[1] = test::MakeVoiceLine(b, 2, 1200, CodingMethod::Adpcm_4bit);
}

// BinaryMake 1 adds OUT.BIN. Size choice 0 gives 256 Kbit, which is 0x8000 bytes. Output names
// come out in capitals, and the folder is stored with a trailing slash.
TEST(RomfCreateRomFile, EndToEndThroughTheCommand) {
    DocFixture f;
    ASSERT_STREQ(f.doc->Doc().Device.ChipNumber, "3317");
    TwoVoices(f);
    f.doc->Doc().BinaryMake = 1;
    f.dialogs.hexPath = f.Path("out.hex");
    f.dialogs.romSize = 0;  // 256 Kbit
    ASSERT_EQ(f.doc->CanCreateRomFile(), 1);
    f.doc->OnCreateRomFile();

    EXPECT_EQ(f.prompt.Last(), "End of creating ROM files.") << f.prompt.Last();
    EXPECT_EQ(f.prompt.messages.back().icon, MsgIcon::None);
    EXPECT_EQ(f.dialogs.noiseAsked, 1);  // the worksheet uses "4bit ADPCM"
    EXPECT_EQ(f.dialogs.sizeAsked, 1);
    EXPECT_EQ(f.dialogs.busyOn, 1);
    EXPECT_FALSE(f.doc->Busy);
    EXPECT_EQ(f.doc->CanRunCommand(), 1);
    EXPECT_TRUE(fs::exists(f.Path("OUT.HEX")));
    EXPECT_TRUE(fs::exists(f.Path("OUT.INF")));
    EXPECT_TRUE(fs::exists(f.Path("OUT.BIN")));
    EXPECT_EQ(fs::file_size(f.Path("OUT.BIN")), 0x8000u);
    EXPECT_EQ(f.doc->Doc().OutputName, "OUT");
    EXPECT_EQ(f.doc->Doc().RomSizeName, "256K");
    EXPECT_EQ(f.doc->Doc().HexFileCount, 1);
    EXPECT_EQ(f.doc->Doc().LastAccessFolder, f.dir.Path().string() + "/");
    EXPECT_GT(f.doc->Doc().DataEnd, 0);
}

TEST(RomfCreateRomFile, CancelledQuestionsWriteNothing) {
    struct Case {
        const char* what;
        bool noiseOk;
        const char* hex;
        int32_t size;
    };
    // Each case cancels one question: the noise dialog is refused, the hex path is empty, or the
    // size is -2. Each must end with no message, no file and the busy mark cleared.
    for (const Case& c : {Case{"noise", false, "out.hex", 0}, Case{"hex", true, "", 0},
                          Case{"size", true, "out.hex", -2}}) {
        SCOPED_TRACE(c.what);
        DocFixture f;
        TwoVoices(f);
        f.dialogs.noiseOk = c.noiseOk;
        f.dialogs.hexPath = *c.hex ? f.Path(c.hex) : "";
        f.dialogs.romSize = c.size;
        f.doc->OnCreateRomFile();
        EXPECT_TRUE(f.prompt.messages.empty()) << f.prompt.Last();
        EXPECT_FALSE(fs::exists(f.Path("OUT.HEX")));
        EXPECT_FALSE(f.doc->Busy);
    }
}

TEST(RomfCreateRomFile, RefusedWithoutLinesOrWhileBusy) {
    DocFixture f;
    f.dialogs.hexPath = f.Path("out.hex");
    // With no voice lines the size question is never reached, and a busy document refuses the
    // command in the same way.
    f.doc->OnCreateRomFile();
    EXPECT_EQ(f.dialogs.sizeAsked, 0);
    TwoVoices(f);
    f.doc->Busy = true;
    f.doc->OnCreateRomFile();
    EXPECT_EQ(f.dialogs.sizeAsked, 0);
    EXPECT_FALSE(fs::exists(f.Path("OUT.HEX")));
}

// A check that stops the command shows its message and leaves the view
// usable.
TEST(RomfCreateRomFile, FailedCheckClearsTheBusyMark) {
    DocFixture f;
    TwoVoices(f);
    // Two lines with phrase 1 but different voice files make the pre-write check fail.
    f.doc->Doc().Lines[1].phraseNumber = 1;  // another voice under phrase 1
    f.dialogs.hexPath = f.Path("out.hex");
    f.doc->OnCreateRomFile();
    EXPECT_EQ(f.prompt.Last(), "'Phrase No : 1' are duplicate with different voice data.");
    EXPECT_FALSE(f.doc->Busy);
    EXPECT_FALSE(fs::exists(f.Path("OUT.HEX")));
}

// KVK3522: ROM files, then the control ROM from their information file.
TEST(RomfCreateRomFile, ControlRomFromTheInformationFile) {
    DocFixture f;
    f.dialogs.infAnswers.push_back(std::nullopt);
    // The first information-file answer is nullopt, which cancels the control ROM command.
    f.doc->OnCreateControlRom();  // cancelled: nothing happens
    EXPECT_TRUE(f.prompt.messages.empty());

    DeviceParams& device = f.doc->Doc().Device;
    // Switches to KVK3522 with serial ROM 0. The voice takes the first offered method and rate, so
    // the chip accepts it.
    device = MakeDeviceParams(FindDeviceIndex("3522"));
    device.SerialRomIndex = 0;
    ASSERT_TRUE(ApplyDevice(device));
    const auto method = static_cast<CodingMethod>(OfferedMethods(device).front());
    const std::int32_t rate = AvailableRates(device).front();
    const std::string a = test::WritePcm(f.Path("alpha.pcm"), Tone(800, 0.05), {}, static_cast<uint16_t>(rate));
    f.doc->Doc().Lines[0] = test::MakeVoiceLine(a, 1, 800, method, rate);
    f.dialogs.hexPath = f.Path("ctl.hex");
    f.dialogs.romSize = 2;
    f.doc->OnCreateRomFile();
    ASSERT_EQ(f.prompt.Last(), "End of creating ROM files.");
    ASSERT_TRUE(fs::exists(f.Path("CTL.INF")));

    // The template of the installation: its first 1031 bytes open the ROM.
    std::vector<std::uint8_t> templ(2048, 0xA5);
    // The template must be at program/HqCont.ROM under the working folder. The control ROM is then
    // written as the information file's stem plus "C".
    ASSERT_TRUE(WriteFileAtomic(f.dir.Path() / "program" / "HqCont.ROM", templ));
    f.dialogs.infAnswers.push_back(f.Path("CTL.INF"));
    f.doc->OnCreateControlRom();
    EXPECT_EQ(f.prompt.Last(), "End of generating Control ROM File.");
    EXPECT_TRUE(fs::exists(f.Path("CTLC.HEX")));
}

}  // namespace
}  // namespace hq
