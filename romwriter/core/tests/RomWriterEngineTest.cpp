// The ROM writer's commands end to end on the emulated unit: inputs, ROM
// type, FPGA load, the socket message, the block loops with their error
// addresses, the HEX files in and out, the check sum, and Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>

#include <sys/stat.h>

#include "RomBench.h"
#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/FileSet.h"
#include "hq/NonRegularFiles.h"
#include "hq/IntelHex.h"
#include "hq/KilledRun.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/RecordingPrompt.h"
#include "hq/RomWriterEngine.h"

namespace {

using romtest::Bench;
using hq::test::TestFolder;
using Strings = std::vector<std::string>;

const char* const kList =
    "# test list\n"
    "%RUV OTP\n"
    "OTP8K\tOTP\t2000\tP8\t3\t0\t0\t500\t1250\t625\t30\t20\t1\n"
    "%P13\n"
    "P13K\tOTP\t1000\tP13\t4\t0\t0\t500\t1250\t625\t30\t20\t1\n"
    "%Flash\n"
    "FL8K\tFlash\t2000\tFx8\t5\t0\t0\t500\t500\t500\t30\t20\t1\n"
    "%Bad\n"
    "BADKIND\tx\t2000\tQ9\t3\t0\n"
    "BIGVAL\tx\t2000\tP8\t3\t0\t0\t500\t1400\t625\n"
    "ZEROSZ\tx\t0\tP8\t3\t0\t0\t500\t1250\t625\n"
    "HUGE\tx\t1000000\tP8\t3\t0\t0\t500\t1250\t625\n"
    "NOIMAGE\tx\t2000\tP8\t7\t0\t0\t500\t1250\t625\n";

const char* const kSet = "Please Set device to socket.";
const char* const kOk = "Process is successful";

class RecordingControls : public hq::RomWriterControls {
public:
    // Room for every call of a command made up front, so that recording a
    // call never allocates (tests that fail allocations count only the
    // engine's).
    RecordingControls() { calls.reserve(64); }
    Strings calls;
    void DisableControls() override { calls.push_back("disable"); }
    void EnableControls() override { calls.push_back("enable"); }
    void ShowReading(bool reading) override { calls.push_back(reading ? "Stop to Read" : "Read from ROM"); }
    void DisableStop() override { calls.push_back("stop disabled"); }
};

struct EngineBench : Bench {
    explicit EngineBench(std::size_t socketSize = 0x2000, hq::EmulatedUnitOptions options = {})
        : Bench(socketSize, std::move(options)), engine(board, prompt, progress, controls) {
        folder.WriteText("roms.hqw", kList);
        for (const char* image : {"ROM3.BIN", "ROM4.BIN", "ROM5.BIN"}) folder.WriteText(image, image);
        engine.SetDataFolder(folder.Path());
        engine.romGroup = "RUV OTP";
        engine.romName = "OTP8K";
        engine.hexFile = folder / "image.hex";
    }

    // A HEX file written the way Create ROM File writes one: the binary
    // image file cut into records with extended segment address records.
    void WriteHex(const std::vector<std::uint8_t>& image, const std::string& name = "image.hex") {
        folder.WriteBytes("image.bin", image);
        std::ifstream source(folder / "image.bin", std::ios::binary);
        std::ofstream out(folder / name, std::ios::binary);
        hq::CIntelHex hex;
        hex.SetMode(0);
        ASSERT_TRUE(hex.Write(source, out, 0, image.size()));
    }

    std::string ReadText(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool SocketTouched() const {
        for (const auto& r : unit->ClassRequests())
            if (r.request == UNIT_REQ_ROM_SELECT) return true;
        return false;
    }

    void ExpectFinished() {
        EXPECT_FALSE(engine.Busy());
        EXPECT_FALSE(engine.Reading());
        if (!progress.texts.empty()) {
            EXPECT_EQ(progress.texts.back(), "");
        }
        ExpectIdle();
    }

    TestFolder folder;
    hq::RecordingPrompt prompt;
    hq::RecordingProgress progress;
    RecordingControls controls;
    hq::CRomWriterEngine engine;
};

std::vector<std::uint8_t> RandomImage(std::size_t n, unsigned seed = 3) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

enum class Cmd { EraseCheck, Write, Verify, Read };

void RunCommand(EngineBench& b, Cmd c) {
    switch (c) {
        case Cmd::EraseCheck: b.engine.OnEraseCheck(); break;
        case Cmd::Write: b.engine.OnWrite(); break;
        case Cmd::Verify: b.engine.OnVerify(); break;
        case Cmd::Read: b.engine.OnReadRom(); break;
    }
}

TEST(RomWriterCommands, MissingInputsStopBeforeTheUnit) {
    for (Cmd c : {Cmd::EraseCheck, Cmd::Write, Cmd::Verify, Cmd::Read}) {
        SCOPED_TRACE(static_cast<int>(c));
        EngineBench noType;
        noType.engine.romName = "";
        RunCommand(noType, c);
        EXPECT_EQ(noType.prompt.Texts(), Strings{"Undefined ROM Type error"});
        EXPECT_EQ(noType.prompt.messages[0].icon, hq::MsgIcon::Stop);
        EXPECT_TRUE(noType.unit->ClassRequests().empty());

        EngineBench noHex;
        noHex.engine.hexFile = "";
        RunCommand(noHex, c);
        if (c == Cmd::EraseCheck) {
            EXPECT_EQ(noHex.prompt.Texts(), (Strings{kSet, kOk}));
            EXPECT_EQ(noHex.prompt.messages[0].icon, hq::MsgIcon::Information);
            EXPECT_EQ(noHex.prompt.messages[1].icon, hq::MsgIcon::Information);
        } else {
            EXPECT_EQ(noHex.prompt.Texts(), Strings{"Undefined HEX file error"});
            EXPECT_TRUE(noHex.unit->ClassRequests().empty());
        }
        noHex.ExpectFinished();
    }
}

TEST(RomWriterCommands, WriteVerifyAndReadBackTheHexFileOfCreateRomFile) {
    EngineBench b;
    const auto image = RandomImage(0x2000);
    b.WriteHex(image);

    b.engine.OnWrite();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk}));
    EXPECT_EQ(b.socket->Contents(), image);
    EXPECT_EQ(b.controls.calls, (Strings{"disable", "enable"}));
    // The status line names each wait on the unit and comes back to the
    // command's own text after it; the bar is full when the success shows.
    Strings own;
    std::copy_if(b.progress.texts.begin(), b.progress.texts.end(), std::back_inserter(own),
                 [](const std::string& t) { return t.rfind("Powering", 0) != 0 && t.rfind("Loading", 0) != 0; });
    own.erase(std::unique(own.begin(), own.end()), own.end());
    EXPECT_EQ(own, (Strings{"", "Now reading HEX file...", "", "Now ROM writing...", ""}));
    for (const char* wait : {"Loading the FPGA image...", "Powering the socket...",
                             "Powering the socket off..."})
        EXPECT_NE(std::find(b.progress.texts.begin(), b.progress.texts.end(), wait), b.progress.texts.end()) << wait;
    EXPECT_EQ(b.progress.range, 16);
    EXPECT_EQ(b.progress.positions[b.progress.positions.size() - 2], 16);
    EXPECT_GT(b.progress.pumps, 40);  // 2 s of waits after the last block, pumped every 50 ms
    b.ExpectFinished();

    b.engine.OnVerify();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk, kSet, kOk}));

    b.engine.hexFile = b.folder / "back.hex";
    b.engine.OnReadRom();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk, kSet, kOk, kSet, kOk}));
    EXPECT_EQ(b.ReadText("back.hex"), b.ReadText("image.hex"));
    EXPECT_EQ(b.engine.DataSize(), 0x2000u);
    b.ExpectFinished();
    EXPECT_EQ(b.controls.calls,
              (Strings{"disable", "enable", "disable", "enable", "disable", "Stop to Read", "Read from ROM", "enable"}));

    // Every command loaded the type's FPGA image first.
    const auto images = b.unit->FpgaImages();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(std::string(images[2].begin(), images[2].end()), "ROM3.BIN");
}

TEST(RomWriterCommands, ShortLastBlockIsPaddedAndComparedOnItsData) {
    EngineBench b;
    const auto image = RandomImage(0x300);
    b.WriteHex(image);
    b.engine.OnWrite();
    b.engine.OnVerify();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk, kSet, kOk}));
    auto rom = b.socket->Contents();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), rom.begin()));
    EXPECT_TRUE(std::all_of(rom.begin() + 0x300, rom.end(), [](std::uint8_t v) { return v == 0xFF; }));

    // An image longer than the ROM is refused before the socket is used.
    EngineBench large;
    large.WriteHex(RandomImage(0x2001));
    large.engine.OnWrite();
    large.engine.OnVerify();
    const std::string refusal = "HEX data is larger than ROM error (Data=2001, ROM=2000)";
    EXPECT_EQ(large.prompt.Texts(), (Strings{kSet, refusal, kSet, refusal}));
    EXPECT_FALSE(large.SocketTouched());
    large.ExpectFinished();
}

TEST(RomWriterCommands, FailuresNameTheirAddress) {
    auto stuck = [](std::int64_t address, std::uint8_t value) {
        hq::RomSocketFaults f;
        f.stuckAddress = address;
        f.stuckValue = value;
        return f;
    };
    hq::RomSocketFaults stall;
    stall.readBackStalls = true;
    hq::RomSocketFaults unplug;
    unplug.unplugAfterBytes = 1024;  // one block out and its read-back

    struct Case {
        const char* what;
        const char* type;
        Cmd command;
        hq::RomSocketFaults faults;
        std::int64_t changeAt;  // a ROM byte set to changeValue before the command
        std::uint8_t changeValue;
        std::string message;
    } cases[] = {
        {"write, stuck byte", "OTP8K", Cmd::Write, stuck(0x123, 0x00), -1, 0, "ROM Write error (Address=123)"},
        {"write, no read-back", "OTP8K", Cmd::Write, stall, -1, 0, "ROM Write error (Address=0)"},
        {"write, unit unplugged", "OTP8K", Cmd::Write, unplug, -1, 0, hq::romw::kUnitNotConnected},
        {"verify, changed byte", "OTP8K", Cmd::Verify, {}, 0x456, 0x00, "Verify error (Address=456)"},
        {"erase check, written byte", "OTP8K", Cmd::EraseCheck, {}, 0x345, 0x12, "Erase Check error (Address=345 12)"},
        {"kind 9 erase check, probe finds a zero", "P13K", Cmd::EraseCheck, {}, 0x10, 0x00,
         "Erase Check error (Address=200 0)"},
        {"kind 9 erase check, written byte", "P13K", Cmd::EraseCheck, {}, 0x345, 0x12,
         "Erase Check error (Address=345 80)"},
        {"kind 9 verify, changed byte", "P13K", Cmd::Verify, {}, 0x777, 0x00, "Verify error (Address=777)"},
        {"read, unit unplugged", "OTP8K", Cmd::Read, unplug, -1, 0, hq::romw::kUnitNotConnected},
        {"kind 9 write, stuck byte", "P13K", Cmd::Write, stuck(0x234, 0x00), -1, 0, "ROM Write error (Address=234)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineBench b;
        b.engine.romName = c.type;
        const auto image = std::vector<std::uint8_t>(0x1000, 0x55);
        b.WriteHex(image);
        if (c.command == Cmd::Verify) b.socket->SetContents(image);
        if (c.changeAt >= 0) b.socket->SetContents(std::vector<std::uint8_t>{c.changeValue}, c.changeAt);
        b.socket->SetFaults(c.faults);
        if (c.command == Cmd::Read) b.engine.hexFile = b.folder / "out.hex";
        RunCommand(b, c.command);
        EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, c.message}));
        EXPECT_EQ(b.prompt.messages.back().icon, hq::MsgIcon::Stop);
        b.socket->SetFaults({});
        b.unit->Replug();
        b.ExpectFinished();
        EXPECT_FALSE(std::filesystem::exists(b.folder / "out.hex"));
    }
}

TEST(RomWriterCommands, FlashIsErasedBeforeWriting) {
    EngineBench b;
    b.engine.romName = "FL8K";
    b.socket->Fill(0x00);
    const auto image = RandomImage(0x2000, 9);
    b.WriteHex(image);
    b.engine.OnWrite();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk}));
    EXPECT_EQ(b.socket->ErasesDone(), 1);
    EXPECT_EQ(b.socket->Contents(), image);
    b.ExpectFinished();

    EngineBench stuck;
    stuck.engine.romName = "FL8K";
    stuck.WriteHex(image);
    hq::RomSocketFaults never;
    never.eraseNeverEnds = true;
    stuck.socket->SetFaults(never);
    stuck.board.eraseTimeLimitMs = 2000;
    stuck.engine.OnWrite();
    EXPECT_EQ(stuck.prompt.Texts(),
              (Strings{kSet, "ROM Erase time-out error (the ROM did not finish erasing within 2 s)"}));
    // While the erase runs, the bar counts its time against the limit and
    // the window's events go through.
    const auto& pos = stuck.progress.positions;
    EXPECT_GT(std::count_if(pos.begin(), pos.end(), [](long long p) { return p > 0 && p < 2000; }), 100);
    EXPECT_GT(stuck.progress.pumps, 100);
    EXPECT_NE(std::find(stuck.progress.texts.begin(), stuck.progress.texts.end(),
                        "Erasing the ROM..."),
              stuck.progress.texts.end());
    stuck.ExpectFinished();
}

TEST(RomWriterCommands, KindNineIsWrittenVerifiedAndReadBack) {
    EngineBench b(0x1000);
    b.engine.romName = "P13K";
    const auto image = RandomImage(0x1000, 11);
    b.WriteHex(image);
    b.engine.OnWrite();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk}));
    EXPECT_EQ(b.socket->Contents(), image);
    b.engine.OnVerify();
    b.engine.hexFile = b.folder / "back.hex";
    b.engine.OnReadRom();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk, kSet, kOk, kSet, kOk}));
    std::ifstream in(b.folder / "back.hex", std::ios::binary);
    std::vector<std::uint8_t> back(0x1000, 0xAA);
    std::int64_t first = 0;
    std::int64_t last = 0;
    hq::CIntelHex hex;
    ASSERT_EQ(hex.Read(in, back, first, last, b.prompt), 0);
    EXPECT_EQ(back, image);
    b.ExpectFinished();
}

TEST(RomWriterCommands, MissingRomTypeListIsNamedWithItsFolders) {
    EngineBench b;
    std::filesystem::remove(b.folder / "roms.hqw");
    b.engine.SetListFolders({b.folder.Path(), "/usr/share/hq7"});
    b.engine.OnWrite();
    const std::string expected = "ROM type list \"roms.hqw\" not found.\nLooked in:\n" +
                                 b.folder.Path().string() + "\n/usr/share/hq7";
    EXPECT_EQ(b.prompt.Texts(), Strings{expected});
    EXPECT_TRUE(b.unit->ClassRequests().empty());
    EXPECT_FALSE(b.engine.RomListFound());
}

TEST(RomWriterCommands, KindNineReadsByCompareAndDecrement) {
    EngineBench b;
    b.engine.romName = "P13K";
    auto rom = RandomImage(0x1000, 5);
    rom[0] = 0x00;
    rom[1] = 0xFF;
    rom[0xFFF] = 0x01;
    b.socket->SetContents(rom);
    b.engine.OnReadRom();
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk}));
    EXPECT_EQ(b.progress.range, 256);
    // Through its 255 passes, each powering the socket up and down, the
    // status line says what the command does, not the power steps.
    Strings shown;
    std::copy_if(b.progress.texts.begin(), b.progress.texts.end(), std::back_inserter(shown),
                 [](const std::string& t) { return t.rfind("Loading", 0) != 0; });
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    EXPECT_EQ(shown, (Strings{"", "Now ROM Reading...", "Now HEX File Writing...", ""}));
    EXPECT_EQ(b.progress.positions[b.progress.positions.size() - 2], 256);  // full when the success shows

    std::ifstream in(b.folder / "image.hex", std::ios::binary);
    std::vector<std::uint8_t> back(0x1000, 0xAA);
    std::int64_t first = 0;
    std::int64_t last = 0;
    hq::CIntelHex hex;
    ASSERT_EQ(hex.Read(in, back, first, last, b.prompt), 0);
    EXPECT_EQ(last, 0xFFF);
    EXPECT_EQ(back, rom);
    b.ExpectFinished();
}

// A HEX file that Read from ROM cannot write is refused with the reason a
// failed write of it gives, before the question whether to replace it and
// before the FPGA image is loaded or the ROM read: the unit gets no request.
TEST(RomWriterCommands, ReadRefusesAHexFileItCannotWriteBeforeAskingOrReading) {
    static std::filesystem::path readOnlyFileSystem;
    struct Case {
        const char* what;
        std::function<std::string(const TestFolder&)> make;  // the HEX file
        const char* reason;
    } cases[] = {
        {"a folder",
         [](const TestFolder& folder) {
             std::filesystem::create_directory(folder / "image.hex");
             return folder / "image.hex";
         },
         "It is a folder, not a file."},
        {"a FIFO",
         [](const TestFolder& folder) {
             EXPECT_EQ(::mkfifo((folder.Path() / "image.hex").c_str(), 0600), 0);
             return folder / "image.hex";
         },
         "It is not a regular file."},
        {"a file in a missing folder",
         [](const TestFolder& folder) { return (folder.Path() / "gone" / "back.hex").string(); },
         "The folder does not exist."},
        {"a file without write permission",
         [](const TestFolder& folder) {
             folder.WriteText("image.hex", "old");
             std::filesystem::permissions(folder / "image.hex", std::filesystem::perms::owner_read |
                                                                    std::filesystem::perms::group_read |
                                                                    std::filesystem::perms::others_read);
             return folder / "image.hex";
         },
         "The file is not writable."},
        {"a file on a read-only file system",
         [](const TestFolder& folder) {
             folder.WriteText("image.hex", "old");
             readOnlyFileSystem = folder / "image.hex";
             hq::SetRefusalHook(
                 [](const std::filesystem::path& file) { return file == readOnlyFileSystem ? EROFS : 0; });
             return folder / "image.hex";
         },
         "The file system is read-only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineBench b;
        b.engine.hexFile = c.make(b.folder);
        b.engine.OnReadRom();
        hq::SetRefusalHook(nullptr);
        EXPECT_EQ(b.prompt.Texts(), Strings{"HEX File Write error\n" + b.engine.hexFile + "\n" + c.reason});
        EXPECT_EQ(b.prompt.messages[0].icon, hq::MsgIcon::Stop);
        EXPECT_TRUE(b.unit->ClassRequests().empty());
        EXPECT_TRUE(b.controls.calls.empty());
        std::error_code ec;
        if (std::filesystem::is_regular_file(b.engine.hexFile, ec)) {
            EXPECT_EQ(b.ReadText("image.hex"), "old");
        }
        b.ExpectFinished();
    }
}

TEST(RomWriterCommands, HexFileThatCannotBeWrittenSaysWhy) {
    // A disk that fills up part way.
    EngineBench b;
    b.engine.hexFile = b.folder / "back.hex";
    hq::SetWriteFaultHook([](const std::filesystem::path&, std::uint64_t at, std::size_t length) {
        return at + length > 1000 ? ENOSPC : 0;
    });
    b.engine.OnReadRom();
    hq::SetWriteFaultHook(nullptr);
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, "HEX File Write error\n" + b.engine.hexFile + "\nThe disk is full."}));
    EXPECT_FALSE(std::filesystem::exists(b.engine.hexFile));
    b.ExpectFinished();
}

// A progress sink whose pumps deliver a click on the stop button while a
// read runs: at the read's first pump (the socket still powering up), or at
// its first pump after the bar has moved (a block or a pass is in).
class ClickingProgress : public hq::RecordingProgress {
public:
    enum class When { FirstPump, BarMoved };
    explicit ClickingProgress(When when) : when_(when) {}
    hq::CRomWriterEngine* engine = nullptr;
    bool clicked = false;

    void SetPos(long long pos) override {
        RecordingProgress::SetPos(pos);
        if (engine->Reading() && pos > 0) moved_ = true;
    }
    void Pump() override {
        if (!clicked && engine->Reading() && (when_ == When::FirstPump || moved_)) {
            clicked = true;
            engine->OnReadRom();
        }
        RecordingProgress::Pump();
    }

private:
    When when_;
    bool moved_ = false;
};

TEST(RomWriterCommands, StopDuringReadLeavesNoHexFile) {
    using When = ClickingProgress::When;
    for (const char* type : {"OTP8K", "P13K"}) {
        for (When when : {When::FirstPump, When::BarMoved}) {
            SCOPED_TRACE(testing::Message() << type << (when == When::FirstPump ? ", first pump" : ", bar moved"));
            EngineBench b;
            ClickingProgress clicks(when);
            hq::CRomWriterEngine engine(b.board, b.prompt, clicks, b.controls);
            clicks.engine = &engine;
            engine.SetDataFolder(b.folder.Path());
            engine.romName = type;
            engine.hexFile = b.engine.hexFile;
            engine.OnReadRom();
            EXPECT_TRUE(clicks.clicked);
            EXPECT_EQ(b.prompt.Texts(), Strings{kSet});
            EXPECT_FALSE(std::filesystem::exists(engine.hexFile));
            EXPECT_EQ(b.controls.calls,
                      (Strings{"disable", "Stop to Read", "stop disabled", "Read from ROM", "enable"}));
            EXPECT_FALSE(engine.Busy());
            EXPECT_FALSE(engine.Reading());
            ASSERT_FALSE(clicks.texts.empty());
            EXPECT_EQ(clicks.texts.back(), "");
            b.ExpectIdle();
        }
    }
}

TEST(RomWriterCommands, ReadAsksBeforeReplacingAHexFile) {
    EngineBench b;
    b.folder.WriteText("image.hex", "old");
    b.prompt.answers.push_back(hq::MsgAnswer::No);
    b.engine.OnReadRom();
    const std::string question = b.engine.hexFile + "\nThis file is existing.\nOver-write?";
    EXPECT_EQ(b.prompt.Texts(), Strings{question});
    EXPECT_EQ(b.prompt.messages[0].buttons, hq::MsgButtons::YesNo);
    EXPECT_EQ(b.ReadText("image.hex"), "old");
    EXPECT_TRUE(b.unit->ClassRequests().empty());

    b.engine.OnReadRom();  // Yes
    EXPECT_EQ(b.prompt.Texts(), (Strings{question, question, kSet, kOk}));
    EXPECT_EQ(b.ReadText("image.hex").substr(0, 9), ":20000000");
}

TEST(RomWriterCommands, CheckSumOfTheLoadedImage) {
    struct Case {
        const char* hex;
        std::size_t dataSize;
        const char* message;
    } cases[] = {
        {":03000000010203F7\r\n:00000001FF\r\n", 3, "Check Sum = 0006"},
        // 16 bytes at 0x1000: the 0x1000 bytes below count as erased (0xFF).
        {":10100000000102030405060708090A0B0C0D0E0F68\n:00000001FF\n", 0x1010, "Check Sum = F078"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EngineBench b;
        b.engine.romName = "";  // needs neither a ROM type nor the unit
        b.folder.WriteText("image.hex", c.hex);
        b.engine.OnCheckSum();
        EXPECT_EQ(b.prompt.Texts(), Strings{c.message});
        EXPECT_EQ(b.prompt.messages[0].icon, hq::MsgIcon::Information);
        EXPECT_EQ(b.engine.DataSize(), c.dataSize);
        EXPECT_EQ(b.controls.calls, (Strings{"disable", "enable"}));
        EXPECT_TRUE(b.unit->ClassRequests().empty());
        b.ExpectFinished();
    }
}

TEST(RomWriterCommands, HexFileProblems) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        Strings messages;
        bool folder = false;  // a folder of the file's name
        bool loop = false;    // a link to itself of the file's name
    } cases[] = {
        {"missing", nullptr, {"Err1 : <@>\nThe file does not exist."}},
        {"a folder", nullptr, {"Err1 : <@>\nIt is a folder, not a file."}, true},
        {"a loop of links", nullptr, {"Err1 : <@>\nThe path runs into a loop of symbolic links."}, false, true},
        {"no colon", "0100000041BE\n:00000001FF\n", {"Err2 : <1>\n@, line 1: the line does not begin with ':'."}},
        {"checksum", ":0100000041BE\n:0100000041BF\n:00000001FF\n",
         {"Err2 : <4>\n@, line 2: the record's checksum does not match its bytes."}},
        {"no end record", ":0100000041BE\n", {"Err2 : <7>\n@: the file ends without an end-of-file record."}},
        {"beyond the buffer", ":0200000400807A\n:0100000041BE\n:00000001FF\n",
         {"adr=800000, min=0, max=800000, maxsize=800000",
          "Err2 : <3>\n@, line 2: the record's address lies beyond the largest image that can be loaded."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineBench b;
        if (c.text) b.folder.WriteText("image.hex", c.text);
        if (c.folder) std::filesystem::create_directory(b.engine.hexFile);
        if (c.loop) std::filesystem::create_symlink(b.engine.hexFile, b.engine.hexFile);
        b.engine.OnCheckSum();
        // The messages name the file where they show "@".
        Strings expected = c.messages;
        for (std::string& text : expected)
            if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, b.engine.hexFile);
        EXPECT_EQ(b.prompt.Texts(), expected);
        // Disabled while the load ran, enabled again after its refusal.
        EXPECT_EQ(b.controls.calls, (Strings{"disable", "enable"}));
        EXPECT_EQ(b.progress.texts, (Strings{"Now reading HEX file...", ""}));
    }
}

// Every command with the HEX File box empty, naming a folder or naming a
// missing file: each ends with its message (a command that needs no HEX
// file runs), and the window takes the next command.
TEST(RomWriterCommands, EveryCommandTakesAnEmptyFolderOrMissingHexFile) {
    enum class Command { EraseCheck, Write, Verify, Read, CheckSum };
    enum class Hex { Empty, Folder, Missing };
    const std::string kOpenError = "Err1 : <@>\n";
    struct Case {
        Command command;
        Hex hex;
        Strings messages;  // "@" stands for the HEX file's name
    } cases[] = {
        {Command::EraseCheck, Hex::Empty, {kSet, kOk}},
        {Command::EraseCheck, Hex::Folder, {kSet, kOk}},
        {Command::EraseCheck, Hex::Missing, {kSet, kOk}},
        {Command::Write, Hex::Empty, {"Undefined HEX file error"}},
        {Command::Write, Hex::Folder, {kSet, kOpenError + "It is a folder, not a file."}},
        {Command::Write, Hex::Missing, {kSet, kOpenError + "The file does not exist."}},
        {Command::Verify, Hex::Empty, {"Undefined HEX file error"}},
        {Command::Verify, Hex::Folder, {kSet, kOpenError + "It is a folder, not a file."}},
        {Command::Verify, Hex::Missing, {kSet, kOpenError + "The file does not exist."}},
        {Command::Read, Hex::Empty, {"Undefined HEX file error"}},
        {Command::Read, Hex::Folder, {"HEX File Write error\n@\nIt is a folder, not a file."}},
        {Command::Read, Hex::Missing, {kSet, kOk}},
        {Command::CheckSum, Hex::Empty, {"Err1 : <>\nNo file is named."}},
        {Command::CheckSum, Hex::Folder, {kOpenError + "It is a folder, not a file."}},
        {Command::CheckSum, Hex::Missing, {kOpenError + "The file does not exist."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << static_cast<int>(c.command) << ", HEX file "
                                        << static_cast<int>(c.hex));
        EngineBench b;
        if (c.hex == Hex::Empty) b.engine.hexFile = "";
        if (c.hex == Hex::Folder) std::filesystem::create_directory(b.engine.hexFile);
        ASSERT_NO_THROW({
            switch (c.command) {
                case Command::EraseCheck: b.engine.OnEraseCheck(); break;
                case Command::Write: b.engine.OnWrite(); break;
                case Command::Verify: b.engine.OnVerify(); break;
                case Command::Read: b.engine.OnReadRom(); break;
                case Command::CheckSum: b.engine.OnCheckSum(); break;
            }
        });
        Strings expected = c.messages;
        for (std::string& text : expected)
            for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + b.engine.hexFile.size()))
                text.replace(at, 1, b.engine.hexFile);
        EXPECT_EQ(b.prompt.Texts(), expected);
        b.ExpectFinished();
        // The controls are enabled again whenever a command disabled them.
        const auto disabled = std::count(b.controls.calls.begin(), b.controls.calls.end(), "disable");
        EXPECT_EQ(disabled, std::count(b.controls.calls.begin(), b.controls.calls.end(), "enable"));
        // Get Check Sum's window drops input from the load on: it looks
        // busy until the refusal is answered, so no key is lost unseen.
        if (c.command == Command::CheckSum) {
            EXPECT_EQ(disabled, 1);
        }
    }
}

// Writes the set Create ROM File writes for one ROM unit into folder
// (OUT.HEX, holding the byte 0x42, and OUT.INF), removing the files named
// `removed`, in a child process killed at `step` and `index`; true when it
// ended there.
bool WriteSetKilledAt(const std::filesystem::path& folder, hq::FileSetStep step, std::size_t index,
                      const Strings& removed = {}) {
    return hq::test::KilledAtStep(step, index, [&] {
        hq::FileSetLock lock(folder);
        hq::FileSet files(lock, "OUT");
        hq::AtomicFile* hex = files.Add(folder / "OUT.HEX");
        hq::AtomicFile* inf = files.Add(folder / "OUT.INF");
        if (hex && inf && hex->Write(std::string_view(":0100000042BD\n:00000001FF\n")) &&
            inf->Write(std::string_view("new"))) {
            for (const std::string& name : removed) files.Remove(folder / name);
            files.Commit();
        }
    });
}

// The HEX file of a Create ROM File run killed while it replaced its files
// (here: its journal complete, no file renamed yet) is part of a set of two
// runs: the ROM writer loads nothing and says to run Create ROM File again,
// until the next run has made the set whole.
TEST(RomWriterCommands, AHexFileOfAnUnfinishedSetIsRefused) {
    TestFolder set;
    set.WriteText("OUT.HEX", ":0100000041BE\n:00000001FF\n");
    set.WriteText("OUT.INF", "old");
    ASSERT_TRUE(WriteSetKilledAt(set.Path(), hq::FileSetStep::Journaled, 0));

    EngineBench b;
    b.engine.romName = "";
    b.engine.hexFile = set / "OUT.HEX";
    b.engine.OnCheckSum();
    EXPECT_EQ(b.prompt.Texts(),
              Strings{"Incomplete HEX file set error\n" + b.engine.hexFile +
                      ": Create ROM File was stopped while it replaced the files of this ROM, so they are not all "
                      "of one run; run Create ROM File again."});
    EXPECT_EQ(b.engine.DataSize(), 0u);
    EXPECT_EQ(b.controls.calls, (Strings{"disable", "enable"}));
    EXPECT_EQ(b.progress.texts, (Strings{"Now reading HEX file...", ""}));

    EXPECT_TRUE(hq::FileSetLock(set.Path()).Recover().empty());  // as the next Create ROM File does
    b.prompt.messages.clear();
    b.engine.OnCheckSum();
    EXPECT_EQ(b.prompt.Texts(), Strings{"Check Sum = 0042"});
}

// A folder reached through a symlink: Create ROM File wrote one unit over
// a set of two through one name of the folder and was killed after its
// last rename, before it removed the old units.  Under either name of the
// folder every file of the set is refused, until the next Create ROM File
// recovers the folder (through the other name): then the old units are
// gone and the new one loads.
TEST(RomWriterCommands, AnUnfinishedSetInALinkedFolderIsRefusedUnderEitherName) {
    struct Case {
        const char* writtenIn;
        const char* readIn;
    } cases[] = {{"real", "link"}, {"link", "real"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("written in ") + c.writtenIn + ", read in " + c.readIn);
        TestFolder top;
        std::filesystem::create_directory(top.Path() / "real");
        std::filesystem::create_directory_symlink("real", top.Path() / "link");
        top.WriteText("real/OUT1.HEX", ":0100000041BE\n:00000001FF\n");
        top.WriteText("real/OUT2.HEX", ":0100000041BE\n:00000001FF\n");
        top.WriteText("real/OUT.INF", "old");
        // Killed after its last rename, OUT.INF.
        ASSERT_TRUE(
            WriteSetKilledAt(top.Path() / c.writtenIn, hq::FileSetStep::Renamed, 1, {"OUT1.HEX", "OUT2.HEX"}));

        EngineBench b;
        b.engine.romName = "";
        for (const char* folder : {"real", "link"}) {
            for (const char* name : {"OUT.HEX", "OUT2.HEX"}) {
                b.prompt.messages.clear();
                b.engine.hexFile = top / (std::string(folder) + "/" + name);
                b.engine.OnCheckSum();
                EXPECT_EQ(b.prompt.FirstLines(), Strings{"Incomplete HEX file set error"}) << b.engine.hexFile;
                EXPECT_EQ(b.engine.DataSize(), 0u);
            }
        }

        EXPECT_TRUE(hq::FileSetLock(top.Path() / c.readIn).Recover().empty());  // as the next Create ROM File does
        b.prompt.messages.clear();
        b.engine.hexFile = top / (std::string(c.readIn) + "/OUT2.HEX");
        b.engine.OnCheckSum();
        EXPECT_EQ(b.prompt.FirstLines(), Strings{"Err1 : <" + b.engine.hexFile + ">"});
        b.prompt.messages.clear();
        b.engine.hexFile = top / (std::string(c.readIn) + "/OUT.HEX");
        b.engine.OnCheckSum();
        EXPECT_EQ(b.prompt.Texts(), Strings{"Check Sum = 0042"});
    }
}

TEST(RomWriterCommands, AHexFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
    EngineBench b;
    for (const auto& file : hq::test::MakeNonRegularFiles(b.folder.Path(), "image.hex")) {
        hq::test::WithoutBlocking(file, [&] {
            b.prompt.messages.clear();
            b.engine.hexFile = file.path.string();
            b.engine.OnCheckSum();
            EXPECT_EQ(b.prompt.FirstLines(), Strings{"Err1 : <" + b.engine.hexFile + ">"}) << file.kind;
        });
    }
}

TEST(RomWriterCommands, BadRomTypesAndUnitProblemsAreRefused) {
    struct Case {
        const char* type;
        int units;
        std::int64_t shortFpga;
        std::string message;
        bool unitTouched;
    } cases[] = {
        {"NOSUCH", 1, -1, "Undefined ROM Type error", false},
        {"OTP8", 1, -1, "Undefined ROM Type error", false},  // a prefix is not the name
        {"BADKIND", 1, -1, "Invalid ROM Type data error (BADKIND)", false},
        {"BIGVAL", 1, -1, "Invalid ROM Type data error (BIGVAL)", false},
        {"ZEROSZ", 1, -1, "Invalid ROM Size error (Size=0)", false},
        {"HUGE", 1, -1, "Invalid ROM Size error (Size=1000000)", false},
        {"OTP8K", 0, -1, "(No ROM board.)", false},
        {"NOIMAGE", 1, -1, "(No ROM board.)", true},
        {"OTP8K", 1, 4, "(Undefined.)", true},
    };
    for (const auto& c : cases) {
        for (Cmd cmd : {Cmd::EraseCheck, Cmd::Write}) {
            SCOPED_TRACE(testing::Message() << c.type << " " << static_cast<int>(cmd));
            hq::EmulatedUnitOptions options;
            options.unitCount = c.units;
            EngineBench b(0x2000, options);
            hq::EmulatedFaults faults;
            faults.shortWriteOnFpgaPipe = c.shortFpga;
            b.unit->SetFaults(faults);
            b.engine.romName = c.type;
            b.WriteHex(std::vector<std::uint8_t>(16, 0));
            RunCommand(b, cmd);
            EXPECT_EQ(b.prompt.Texts(), Strings{c.message});
            EXPECT_EQ(!b.unit->Requests().empty(), c.unitTouched);
            EXPECT_FALSE(b.SocketTouched());
            EXPECT_TRUE(b.controls.calls.empty());
            EXPECT_FALSE(b.engine.Busy());
        }
    }

    // Applying the stored type at start: without the unit, the message comes
    // at once; without a type name, nothing is said.
    hq::EmulatedUnitOptions none;
    none.unitCount = 0;
    EngineBench start(0x2000, none);
    EXPECT_FALSE(start.engine.ApplyRomType());
    EXPECT_EQ(start.prompt.Texts(), Strings{"(No ROM board.)"});
    start.engine.romName = "";
    EXPECT_FALSE(start.engine.ApplyRomType());
    EXPECT_EQ(start.prompt.Texts().size(), 1u);
}

}  // namespace

namespace {

// Out of memory while the HEX file is read (a request as large as the
// reader's pieces fails): "Insufficient Memory" names the file and the
// system's reason, nothing escapes, nothing is loaded; with memory back,
// the same file loads.
TEST(RomWriterCommands, OutOfMemoryWhileAHexFileIsReadIsReported) {
    EngineBench b;
    b.WriteHex({0x12, 0x34});
    b.engine.romName = "";
    {
        const auto failing = hq::test::FailingAllocations::AtLeast(512 * 1024);
        b.engine.OnCheckSum();
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(b.prompt.Texts(), Strings{"Insufficient Memory\n" + b.engine.hexFile + "\nThe system is out of memory."});
    EXPECT_EQ(b.engine.DataSize(), 0u);
    EXPECT_EQ(b.progress.texts, (Strings{"Now reading HEX file...", ""}));
    b.prompt.messages.clear();
    b.engine.OnCheckSum();
    EXPECT_EQ(b.prompt.Texts(), Strings{"Check Sum = 0046"});
}

// Memory that runs out at any one allocation of a command, from its look
// for an unfinished set to its last message: the command tells it itself,
// or passes it on to the program's event loop, which tells it and goes on.
// Either way the command has ended: the engine takes the next command, the
// controls it disabled are enabled again, the status line is cleared and
// a read's Stop is gone; with memory back, the command runs.
TEST(RomWriterCommands, OutOfMemoryAtAnyAllocationOfACommandEndsIt) {
    const std::string told = "The system is out of memory.";
    for (const auto& [name, command] : std::vector<std::pair<std::string, std::function<void(EngineBench&)>>>{
             {"Get Check Sum", [](EngineBench& b) { b.engine.OnCheckSum(); }},
             {"Write", [](EngineBench& b) { b.engine.OnWrite(); }},
             {"Read from ROM", [](EngineBench& b) { b.engine.OnReadRom(); }}}) {
        for (std::size_t n = 1;; ++n) {
            SCOPED_TRACE(name + ", allocation " + std::to_string(n));
            EngineBench b;
            b.WriteHex({0x12, 0x34});
            if (name == "Get Check Sum") b.engine.romName = "";
            if (name == "Read from ROM") b.engine.hexFile = b.folder / "read.hex";
            std::size_t failed = 0;
            bool passedOn = false;
            {
                const auto failing = hq::test::FailingAllocations::Nth(n);
                try {
                    command(b);
                } catch (const std::bad_alloc&) {
                    passedOn = true;
                }
                failed = failing.Failed();
            }
            if (failed == 0) break;
            const Strings texts = b.prompt.Texts();
            EXPECT_TRUE(passedOn || (!texts.empty() && texts.back().ends_with(told))) << testing::PrintToString(texts);
            b.ExpectFinished();
            const auto disabled = std::count(b.controls.calls.begin(), b.controls.calls.end(), "disable");
            EXPECT_EQ(std::count(b.controls.calls.begin(), b.controls.calls.end(), "enable"), disabled);
            b.prompt.messages.clear();
            command(b);
            ASSERT_FALSE(b.prompt.Texts().empty());
            EXPECT_FALSE(b.prompt.Texts().back().ends_with(told));
            EXPECT_FALSE(b.engine.Busy());
        }
    }
}

// Out of memory while the ROM list or the type's FPGA image is read (the
// reader's 64 KiB buffer): "Insufficient Memory" with the system's reason,
// nothing is written to the socket, the unit is closed; with memory back,
// the type applies.
TEST(RomWriterCommands, OutOfMemoryWhileARomTypeIsAppliedIsReported) {
    EngineBench b;
    {
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_FALSE(b.engine.ApplyRomType());
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(b.prompt.Texts(), Strings{"Insufficient Memory\nThe system is out of memory."});
    EXPECT_TRUE(b.unit->FpgaImages().empty());
    EXPECT_EQ(b.unit->OpenDeviceCount(), 0);
    EXPECT_TRUE(b.engine.ApplyRomType());
}

// The data buffer that could not be made at start: "Insufficient Memory"
// with the system's reason then.  Every command that needs the buffer
// tries again to make it: while memory is still short it says so, with the
// reason, before it loads the ROM type or asks for the ROM, and ends (the
// controls come back, the engine takes the next command); Erase Check,
// which needs no buffer, runs.  With memory back, the commands run on the
// buffer they make then.
TEST(RomWriterCommands, ADataBufferThatCouldNotBeMadeIsMadeByTheCommandsThatNeedIt) {
    const std::string noMemory = "Insufficient Memory\nThe system is out of memory.";
    constexpr std::size_t kBuffer = hq::CRomWriterEngine::kBufferCapacity;
    std::unique_ptr<EngineBench> bench;
    {
        const auto failing = hq::test::FailingAllocations::AtLeast(kBuffer);
        bench = std::make_unique<EngineBench>();
        EXPECT_EQ(failing.Failed(), 1u);
    }
    EngineBench& b = *bench;
    EXPECT_EQ(b.prompt.Texts(), Strings{noMemory});
    EXPECT_TRUE(b.engine.Data().empty());
    // The stored type is applied at start without the buffer.
    EXPECT_TRUE(b.engine.ApplyRomType());
    const auto image = RandomImage(0x2000);
    b.WriteHex(image);

    for (const auto& [name, command] : std::vector<std::pair<std::string, std::function<void(EngineBench&)>>>{
             {"Write", [](EngineBench& e) { e.engine.OnWrite(); }},
             {"Verify", [](EngineBench& e) { e.engine.OnVerify(); }},
             {"Read from ROM", [](EngineBench& e) {
                  e.engine.hexFile = e.folder / "read.hex";
                  e.engine.OnReadRom();
                  e.engine.hexFile = e.folder / "image.hex";
              }},
             {"Get Check Sum", [](EngineBench& e) { e.engine.OnCheckSum(); }}}) {
        SCOPED_TRACE(name);
        b.prompt.messages.clear();
        b.controls.calls.clear();
        const std::size_t images = b.unit->FpgaImages().size();
        {
            const auto failing = hq::test::FailingAllocations::AtLeast(kBuffer);
            command(b);
            EXPECT_EQ(failing.Failed(), 1u);
        }
        EXPECT_EQ(b.prompt.Texts(), Strings{noMemory});
        EXPECT_EQ(b.unit->FpgaImages().size(), images);
        EXPECT_FALSE(b.SocketTouched());
        EXPECT_FALSE(std::filesystem::exists(b.folder / "read.hex"));
        b.ExpectFinished();
        EXPECT_EQ(std::count(b.controls.calls.begin(), b.controls.calls.end(), "enable"),
                  std::count(b.controls.calls.begin(), b.controls.calls.end(), "disable"));
        EXPECT_TRUE(b.engine.Data().empty());
    }

    b.prompt.messages.clear();
    {
        const auto failing = hq::test::FailingAllocations::AtLeast(kBuffer);
        b.engine.OnEraseCheck();
        EXPECT_EQ(failing.Failed(), 0u);
    }
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk}));

    b.prompt.messages.clear();
    b.engine.OnWrite();
    b.engine.OnVerify();
    b.engine.OnCheckSum();
    const unsigned sum = std::accumulate(image.begin(), image.end(), 0u) & 0xFFFF;
    EXPECT_EQ(b.prompt.Texts(), (Strings{kSet, kOk, kSet, kOk, hq::FormatMessage(hq::romw::kCheckSum, sum)}));
    EXPECT_EQ(b.socket->Contents(), image);
    EXPECT_EQ(b.engine.Data().size(), kBuffer);
    b.ExpectFinished();
}

// Without a free file descriptor, the load says so: whether the file is
// of a whole set cannot be told, for the reason the system gave.
TEST(RomWriterCommands, AHexLoadWithoutAFreeDescriptorSaysSo) {
    if (hq::test::SanitizerNeedsDescriptors()) GTEST_SKIP() << hq::test::kSanitizerNeedsDescriptors;
    EngineBench b;
    b.WriteHex({0x12, 0x34});
    b.engine.romName = "";
    {
        hq::test::NoFreeDescriptor none;
        b.engine.OnCheckSum();
    }
    EXPECT_EQ(b.prompt.Texts(), Strings{"Err1 : <" + b.engine.hexFile + ">\n" + hq::romw::kUnknownHexSet + "\n" +
                                        b.folder.Path().string() + "\nThe program has too many files open."});
    EXPECT_EQ(b.engine.DataSize(), 0u);
}

}  // namespace
