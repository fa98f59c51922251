/*
 * Tests the Register dialog's logic with no window. FillMethodList builds the method choices from
 * the family and the ADPCM/PCM sets and records MethodOfItem. ChooseRegisterFile reads a chosen
 * voice or melody file into RegisterDialogData, or shows why it cannot and leaves the data as it
 * was. AcceptRegister checks the OK inputs and copies them in, using MethodOfItem to turn the
 * chosen item into a method, so these tests call FillMethodList first. Choosing a file switches
 * Method between kMelodyMethod and -1 by the file's kind.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "hq/Allocations.h"
#include "hq/FileErrors.h"
#include "hq/romf/LineCommandMessages.h"
#include "hq/romf/LineDialogs.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"

namespace hq {
namespace {

// Writes the bytes as they are in binary mode; the stream closes when out leaves scope, so the
// file is complete before it is read.
void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Dialog data as the command prepares it. MaxPhrase 1024 with FirstNumber 0 makes phrases 0 to 3FF
// valid, and Folder "/start/" shows whether a choice changed the folder.
RegisterDialogData DialogFor(int family, int adpcmSet = 2, int pcmSet = 1) {
    RegisterDialogData d;
    d.RomFamily = family;
    d.AdpcmSet = adpcmSet;
    d.PcmSet = pcmSet;
    d.MaxPhrase = 1024;
    d.FirstNumber = 0;
    d.Folder = "/start/";
    return d;
}

TEST(RegisterDialog, MethodListFollowsTheChip) {
    RegisterDialogData d = DialogFor(1, 3, 0);
    MethodList list = FillMethodList(d);
    EXPECT_EQ(list.names, (std::vector<std::string>{"4bit ADPCM", "3bit ADPCM"}));
    // With Method -1 the first item is selected.
    EXPECT_EQ(list.selected, 0);  // Method -1: the first item
    // MethodOfItem maps each list item to its method number, so item 0 stands for method 5.
    EXPECT_EQ(d.MethodOfItem, (std::vector<std::int32_t>{5, 6}));

    d = DialogFor(13, 8, 4);
    d.Method = 4;
    list = FillMethodList(d);
    EXPECT_EQ(list.names,
              (std::vector<std::string>{"4bit ADPCM", "2bit ADPCM2", "4bit ADPCM2", "5bit ADPCM2", "6bit ADPCM2",
                                        "7bit ADPCM2", "8bit ADPCM2", "8bit Nonlinear PCM", "8bit Straight PCM",
                                        "16bit Straight PCM"}));
    // A preset Method 4 selects item 9 of this list.
    EXPECT_EQ(list.selected, 9);
}

TEST(RegisterDialog, ChoosingFiles) {
    test::TestFolder dir;
    const std::string mono = test::WriteWav(dir / "mono.wav", std::vector<int16_t>(800), {}, 16000);
    const std::string stereo = test::WriteWav(dir / "st.WAV", std::vector<int16_t>(100), std::vector<int16_t>(100));
    const std::string pcm = test::WritePcm(dir / "v.pcm", std::vector<int16_t>(400), {}, 8000);
    WriteRaw(dir / "m.mel", {0x40, 0x1F, 0, 0, 9, 9, 9, 9, 1, 2, 3});  // 8000 Hz, 3 data bytes
    WriteRaw(dir / "short.mel", {1, 2, 3});
    WriteRaw(dir / "tune.dat", {1, 0, 0, 0, 0, 5, 6, 7, 8});  // 5-byte header, 4 data bytes

    {
        RegisterDialogData d = DialogFor(1);
        RecordingPrompt prompt;
        // A voice file fills path, name without extension, rate, sample count and channels. It
        // also fills the duration (800 / 16000 = 0.05 s) and the folder with a trailing slash, and
        // shows no message.
        EXPECT_EQ(ChooseRegisterFile(d, mono, prompt), ChosenFile::Voice);
        EXPECT_EQ(d.Path, mono);
        EXPECT_EQ(d.Name, "mono");
        EXPECT_EQ(d.Fs, 16000);
        EXPECT_EQ(d.Samples, 800);
        EXPECT_EQ(d.Stereo, 0);
        EXPECT_DOUBLE_EQ(d.Seconds, 0.05);
        EXPECT_EQ(d.Folder, dir.Path().string() + "/");
        EXPECT_NE(d.FileTime, 0);
        // RegisterFileInfo formats those fields as the four info lines, rate in kHz and time to
        // three decimals.
        const auto info = RegisterFileInfo(d);
        EXPECT_EQ(info[0], "Fs : 16.000 [kHz]");
        EXPECT_EQ(info[1], "S / M : Monaural");
        EXPECT_EQ(info[2], "Size : 800");
        EXPECT_EQ(info[3], "Time :   0.050 [sec]");
        EXPECT_TRUE(prompt.messages.empty());

        // A melody file switches the line to Melody ...
        EXPECT_EQ(ChooseRegisterFile(d, dir / "m.mel", prompt), ChosenFile::Melody);
        EXPECT_EQ(d.Method, kMelodyMethod);
        EXPECT_EQ(d.Fs, 8000);
        EXPECT_EQ(d.Samples, 3);
        // A melody has no duration, so Seconds becomes 0.
        EXPECT_EQ(d.Seconds, 0.0);
        // ... and a voice file back to a voice method.
        EXPECT_EQ(ChooseRegisterFile(d, pcm, prompt), ChosenFile::Voice);
        // Method goes back to -1, so the method list falls back to its first item.
        EXPECT_EQ(d.Method, -1);
        EXPECT_EQ(FillMethodList(d).selected, 0);
        EXPECT_EQ(d.Samples, 400);
    }
    {
        // Stereo is refused on most families and nothing changes.
        RegisterDialogData d = DialogFor(1);
        RecordingPrompt prompt;
        EXPECT_EQ(ChooseRegisterFile(d, stereo, prompt), ChosenFile::Refused);
        EXPECT_EQ(prompt.Last(), romf::kStereoNotForDevice);
        EXPECT_TRUE(d.Path.empty());
        EXPECT_EQ(d.Folder, "/start/");
        // These families accept the stereo file and record Stereo 1.
        for (const int family : {13, 17, 18, 20}) {
            RegisterDialogData ok = DialogFor(family);
            EXPECT_EQ(ChooseRegisterFile(ok, stereo, prompt), ChosenFile::Voice) << family;
            EXPECT_EQ(ok.Stereo, 1);
        }
    }
    {
        RegisterDialogData d = DialogFor(1);
        RecordingPrompt prompt;
        // tune.dat is also read as a melody, and its 4 data bytes become the sample count.
        EXPECT_EQ(ChooseRegisterFile(d, dir / "tune.dat", prompt), ChosenFile::Melody);
        EXPECT_EQ(d.Fs, 8000);
        EXPECT_EQ(d.Samples, 4);
        EXPECT_EQ(d.Method, kMelodyMethod);
    }
    {
        // Unreadable files: the messages, and Path stays empty.
        const struct {
            std::string path;
            std::vector<std::string> messages;
        } cases[] = {
            {dir / "short.mel", {"File read error.\n@", "File read error.\n@"}},
            {dir / "none.mel",
             {"File open error.\n@\nThe file does not exist.", "File read error.\n@\nThe file does not exist."}},
            {dir / "none.wav", {"File read error.\n@\nThe file does not exist."}},
            {dir / "short.pcm", {"File read error.\n@\nIts voice-file header is cut short or of no known kind."}},
        };
        WriteRaw(dir / "short.pcm", {1, 2, 3});
        for (const auto& c : cases) {
            RegisterDialogData d = DialogFor(1);
            RecordingPrompt prompt;
            // Every case fails with a message; short.mel and none.mel each show two messages, and
            // the .wav and .pcm readers show one.
            EXPECT_EQ(ChooseRegisterFile(d, c.path, prompt), ChosenFile::Failed) << c.path;
            // Each message names the file ("@") and, where it can, why.
            std::vector<std::string> expected = c.messages;
            // Replaces the one '@' in each expected message with the path.
            for (std::string& m : expected) m.replace(m.find('@'), 1, c.path);
            EXPECT_EQ(prompt.Texts(), expected) << c.path;
            EXPECT_TRUE(d.Path.empty());
            // FileTime also stays 0, like Path.
            EXPECT_EQ(d.FileTime, 0);
        }
    }
}

// Memory that runs out while the chosen file is read (the reader's 64 KiB
// buffer) is told as such, whatever the kind of file, and the dialog's
// members stay as they were.
TEST(RegisterDialog, OutOfMemoryWhileAChosenFileIsReadIsToldAsSuch) {
    test::TestFolder dir;
    WriteRaw(dir / "m.mel", {0x40, 0x1F, 0, 0, 9, 9, 9, 9, 1, 2, 3});
    WriteRaw(dir / "tune.dat", {1, 0, 0, 0, 0, 5, 6, 7, 8});
    for (const std::string& path : {test::WriteWav(dir / "mono.wav", std::vector<int16_t>(800), {}, 16000),
                                    test::WritePcm(dir / "v.pcm", std::vector<int16_t>(400), {}, 8000),
                                    dir / "m.mel", dir / "tune.dat"}) {
        SCOPED_TRACE(path);
        RegisterDialogData d = DialogFor(1);
        RecordingPrompt prompt;
        {
            // Allocations of at least 64 KiB fail while failing is alive; the inner block ends it
            // before the messages are checked and the file is chosen again.
            const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
            EXPECT_EQ(ChooseRegisterFile(d, path, prompt), ChosenFile::Failed);
            // Proves an allocation was really refused, so the test cannot pass without the failure
            // happening.
            EXPECT_GT(failing.Failed(), 0u);
        }
        EXPECT_EQ(prompt.Texts(),
                  std::vector<std::string>{"Insufficient memory error.\n" + path + "\nThe system is out of memory."});
        EXPECT_TRUE(d.Path.empty());
        EXPECT_EQ(d.Folder, "/start/");
        // With allocations working again the same file is accepted.
        EXPECT_NE(ChooseRegisterFile(d, path, prompt), ChosenFile::Failed);
    }
}

TEST(RegisterDialog, OkChecks) {
    const struct {
        const char* what;
        int family;
        const char* path;
        const char* phrase;
        const char* silence;
        int samples;
        int methodItem;
        std::string message;  // "" accepted
    } cases[] = {
        {"no file", 1, "", "1", "", 100, 0, romf::kUnselectedVoiceFile},
        {"no phrase", 1, "/a.wav", " ", "", 100, 0, romf::kUndefinedPhrase},
        {"largest phrase", 1, "/a.wav", "3FF", "", 100, 0, ""},
        {"phrase out of range", 1, "/a.wav", "400", "", 100, 0, romf::kIllegalPhrase},
        {"phrase not hexadecimal", 1, "/a.wav", "1Z", "", 100, 0, romf::kIllegalPhrase},
        {"silence too short", 15, "/a.wav", "1", "5.9", 100, 0, romf::kIllegalAdditionalSilence},
        {"shortest silence", 15, "/a.wav", "1", "6", 100, 0, ""},
        {"longest silence", 15, "/a.wav", "1", "3072", 100, 0, ""},
        {"silence too long", 15, "/a.wav", "1", "3072.1", 100, 0, romf::kIllegalAdditionalSilence},
        {"2bit ADPCM2 under 80 samples", 20, "/a.wav", "1", "", 79, 0, "Insufficient data size.\n(Be sure above 80.)"},
        {"2bit ADPCM2 of 80 samples", 20, "/a.wav", "1", "", 80, 0, ""},
        {"4bit ADPCM2 under 40 samples", 20, "/a.wav", "1", "", 39, 1, "Insufficient data size.\n(Be sure above 40.)"},
        {"a PCM method under 20 samples", 20, "/a.wav", "1", "", 19, 2, "Insufficient data size.\n(Be sure above 20.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterDialogData d = DialogFor(c.family, 6, 4);  // 2bit ADPCM2, 4bit ADPCM2, then PCM
        d.Path = c.path;
        d.Samples = c.samples;
        // Fills MethodOfItem so that methodItem can be turned into a method.
        FillMethodList(d);
        RecordingPrompt prompt;
        RegisterInputs in;
        in.phrase = c.phrase;
        in.title = "t";
        in.methodItem = c.methodItem;
        in.silence = c.silence;
        const bool ok = AcceptRegister(d, in, prompt);
        EXPECT_EQ(ok, c.message.empty());
        EXPECT_EQ(prompt.Last(), c.message);
    }
}

TEST(RegisterDialog, OkTakesTheControls) {
    RegisterDialogData d = DialogFor(15, 6, 4);
    d.Path = "/a.wav";
    FillMethodList(d);
    RecordingPrompt prompt;
    RegisterInputs in;
    in.phrase = "1f";
    // 120 ASCII bytes plus four two-byte letters make 128 bytes.
    in.title = std::string(120, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // 128 bytes, ends in 2-byte letters
    in.methodItem = 1;
    in.silence = "100";
    // OK reads the phrase as hex ("1f" gives 0x1F), maps item 1 to method 1 and reads the silence
    // in milliseconds.
    ASSERT_TRUE(AcceptRegister(d, in, prompt));
    EXPECT_EQ(d.Phrase, 0x1F);
    EXPECT_EQ(d.Method, 1);
    EXPECT_EQ(d.AdditionalSilenceMs, 100.0);
    // The title is cut without splitting a two-byte letter: 120 + 3 × 2 = 126 bytes remain.
    EXPECT_EQ(d.Title.size(), 126u);  // whole letters only
    // A disabled method list (Melody) keeps the method.
    d.Method = kMelodyMethod;
    in.methodEnabled = false;
    ASSERT_TRUE(AcceptRegister(d, in, prompt));
    EXPECT_EQ(d.Method, kMelodyMethod);
    // AdditionalSilenceText shows the milliseconds with one decimal.
    EXPECT_EQ(AdditionalSilenceText(6.0), "6.0");
    EXPECT_EQ(AdditionalSilenceText(1000.5), "1000.5");
}

}  // namespace
}  // namespace hq
