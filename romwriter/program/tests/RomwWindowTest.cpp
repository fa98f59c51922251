// The ROM writer's dialog on the emulated unit (run under xvfb): controls,
// settings, the start-up check and its box, commands from its buttons, the
// status line and the bar on the screen while a command runs, Stop and the
// refused close during a read, and the Select ROM dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "Clicks.h"
#include "Hq7RomwDlg.h"
#include "Pictures.h"
#include "RomBench.h"
#include "SelectRomDlg.h"
#include "StartUpBox.h"
#include "WxTestEnv.h"
#include "hq/InputFile.h"
#include "hq/IntelHex.h"
#include "hq/RecordingPrompt.h"
#include "hq/RomWriterSettings.h"
#include "hq/ui/Profile.h"
#include "hq/ui/ProgressBar.h"

namespace {

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

using hq::ui::test::Click;
using hq::test::TestFolder;
using Strings = std::vector<std::string>;

const char* const kList =
    "%RUV OTP\n"
    "KVK33P18\tOTP\t2000\tP8\t3\t0\t0\t500\t1250\t625\t30\t20\t1\n"
    "KVK33P14\tOTP\t1000\tP8\t3\t0\t0\t500\t1250\t625\t30\t20\t1\n"
    "%Flash\n"
    "FL8K\tFlash\t2000\tFx8\t5\t0\t0\t500\t500\t500\t30\t20\t1\n";

class RomwWindow : public testing::Test {
protected:
    void SetUp() override {
        hq::ui::InitProfile("Hq7RomwWindowTest");
        wxConfigBase::Get()->DeleteAll();
        hq::ui::InitProfile("Hq7RomwWindowTest");
        folder_.WriteText("roms.hqw", kList);
        folder_.WriteText("ROM3.BIN", "image 3");
        folder_.WriteText("ROM5.BIN", "image 5");
    }

    std::unique_ptr<CHq7RomwDlg> Open(int units = 1) {
        hq::EmulatedUnitOptions options;
        options.unitCount = units;
        return Open(options);
    }
    std::unique_ptr<CHq7RomwDlg> Open(hq::EmulatedUnitOptions options) {
        unit_ = std::make_shared<hq::EmulatedUnit>(std::move(options));
        socket_ = std::make_shared<hq::RomSocket>(0x2000);
        unit_->SetExtension(socket_);
        auto dialog = std::make_unique<CHq7RomwDlg>(nullptr, unit_, &prompt_);
        dialog->Engine().SetDataFolder(folder_.Path());
        return dialog;
    }

    static std::string Text(wxWindow* parent, int id) {
        wxWindow* w = parent->FindWindow(id);
        EXPECT_NE(w, nullptr) << id;
        if (!w) return {};
        if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return t->GetValue().utf8_string();
        return w->GetLabel().utf8_string();
    }

    static void SetHexFile(wxWindow* dialog, const std::string& path) {
        static_cast<wxTextCtrl*>(dialog->FindWindow(IDC_HEX_FILE))->ChangeValue(wxString::FromUTF8(path));
    }

    TestFolder folder_;
    hq::RecordingPrompt prompt_;
    std::shared_ptr<hq::EmulatedUnit> unit_;
    std::shared_ptr<hq::RomSocket> socket_;
};

TEST_F(RomwWindow, ControlsDefaultsAndProfileFile) {
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), "ROM Writer Control");
    EXPECT_EQ(dialog->GetId(), IDD_HQ7ROMW_DIALOG);
    struct Control {
        int id;
        const char* label;
    } controls[] = {{IDC_SELECT_ROM, "Select ROM..."}, {IDC_FILE, "File..."},
                    {IDC_ERASE_CHECK, "Erase Check"},  {IDC_WRITE, "Write"},
                    {IDC_VERIFY, "Verify"},            {IDC_READ_ROM, "Read from ROM"},
                    {IDC_CHECK_SUM, "Get Check Sum"},  {IDC_ABOUT, "About Hq7Romw..."},
                    {wxID_CANCEL, "Quit"},             {IDC_ROM_GROUP, "RUV OTP"},
                    {IDC_ROM_NAME, "KVK33P18"},        {IDC_HEX_FILE, ""},
                    {IDC_STATUS, ""}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Text(dialog.get(), c.id), c.label);
    }
    EXPECT_NE(dynamic_cast<CProgressBar*>(dialog->FindWindow(IDC_PROGRESS)), nullptr);
    EXPECT_FALSE(static_cast<wxTextCtrl*>(dialog->FindWindow(IDC_ROM_NAME))->IsEditable());
    EXPECT_TRUE(static_cast<wxTextCtrl*>(dialog->FindWindow(IDC_HEX_FILE))->IsEditable());
    EXPECT_EQ(dialog->GetPosition(), wxPoint(10, 10));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::getenv("HQ_USER_DIR")) / "Profile.DAT"));
    EXPECT_EQ(dialog->Profile().values[1], 1024);

    CAboutDlg about(dialog.get());
    EXPECT_EQ(about.GetTitle(), "About Hq7Romw");
}

TEST_F(RomwWindow, SettingsAreReadAndWritten) {
    using namespace hq::romw;
    hq::ui::WriteProfileString(kPositionSection, kKeyPos, "0100 0200");
    hq::ui::WriteProfileString(kSection, kKeyRomType, "Flash");
    hq::ui::WriteProfileString(kSection, kKeyRomName, "FL8K");
    hq::ui::WriteProfileString(kSection, kKeyHexFile, "/tmp/a.hex");
    hq::ui::WriteProfileString(kSection, kKeyLastFolder, "/tmp/");
    auto dialog = Open();
    EXPECT_EQ(dialog->GetPosition(), wxPoint(100, 200));
    EXPECT_EQ(Text(dialog.get(), IDC_ROM_GROUP), "Flash");
    EXPECT_EQ(Text(dialog.get(), IDC_ROM_NAME), "FL8K");
    EXPECT_EQ(Text(dialog.get(), IDC_HEX_FILE), "/tmp/a.hex");
    EXPECT_EQ(dialog->LastFolder(), "/tmp/");

    SetHexFile(dialog.get(), "/data/voice.hex");
    dialog->Move(320, 48);
    Click(dialog.get(), wxID_CANCEL);  // Quit saves the settings
    EXPECT_EQ(hq::ui::GetProfileString(kSection, kKeyHexFile), "/data/voice.hex");
    EXPECT_EQ(hq::ui::GetProfileString(kSection, kKeyRomName), "FL8K");
    EXPECT_EQ(hq::ui::GetProfileString(kPositionSection, kKeyPos), "0320 0048");
}

TEST_F(RomwWindow, PositionOffEveryScreenFallsBackToTheDefault) {
    using namespace hq::romw;
    hq::ui::WriteProfileString(kPositionSection, kKeyPos, "5000 5000");
    auto dialog = Open();
    EXPECT_EQ(dialog->GetPosition(), wxPoint(kDefaultPos, kDefaultPos));
}

TEST_F(RomwWindow, MissingRomTypeListIsNamedAtStart) {
    std::filesystem::remove(folder_ / "roms.hqw");
    auto dialog = Open();
    dialog->Engine().SetListFolders({folder_.Path()});
    dialog->ApplyStoredRomType();
    EXPECT_EQ(prompt_.Texts(),
              Strings{"ROM type list \"roms.hqw\" not found.\nLooked in:\n" + folder_.Path().string()});
}

TEST_F(RomwWindow, MissingUnitIsReportedAtStart) {
    auto dialog = Open(0);
    dialog->ApplyStoredRomType();
    EXPECT_EQ(prompt_.Texts(), Strings{"(No ROM board.)"});
}

// The program started on a ROM type its list does not know: the box that
// says so is on the screen above the program's window, not hidden under it.
TEST_F(RomwWindow, StartUpBoxOfAnUnknownRomTypeIsAboveTheWindow) {
    TestFolder home;
    std::filesystem::create_directories(home.Path() / "QUVO");
    home.WriteText("QUVO/Hq7Romw.conf", "[Regist]\nRomType=RUV OTP\nRomName=NOSUCH\n");
    const hq::ui::test::StartUpBox box =
        hq::ui::test::ShowStartUpBox(HQ7ROMW_PROGRAM, {}, home.Path(), "romw-start-up-box");
    EXPECT_TRUE(box.windowShown) << box.stack;
    EXPECT_TRUE(box.boxShown) << box.stack;
    EXPECT_TRUE(box.boxOnTop) << box.stack;
}

TEST_F(RomwWindow, CommandsFromTheButtons) {
    auto dialog = Open();
    std::vector<std::uint8_t> image(0x2000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    {
        std::ofstream out(folder_ / "image.hex", std::ios::binary);
        hq::CIntelHex hex;
        ASSERT_TRUE(hex.Write(image, out));
    }
    SetHexFile(dialog.get(), folder_ / "image.hex");
    Click(dialog.get(), IDC_WRITE);
    Click(dialog.get(), IDC_VERIFY);
    Click(dialog.get(), IDC_CHECK_SUM);
    unsigned sum = 0;
    for (auto b : image) sum += b;
    char expected[32];
    std::snprintf(expected, sizeof expected, "Check Sum = %04X", sum & 0xFFFF);
    EXPECT_EQ(prompt_.Texts(), (Strings{"Please Set device to socket.", "Process is successful",
                                        "Please Set device to socket.", "Process is successful", expected}));
    EXPECT_EQ(socket_->Contents(), image);
    for (int id : {int(IDC_SELECT_ROM), int(IDC_WRITE), int(IDC_READ_ROM), int(wxID_CANCEL)})
        EXPECT_TRUE(dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_EQ(Text(dialog.get(), IDC_STATUS), "");
}

// Where the work waits for the window thread: Hold on the worker blocks
// until the window thread has looked at the window and called Release (at
// most 30 s, so that a failing test ends).
class Gate {
public:
    void Hold(long at) {
        std::unique_lock lock(mutex_);
        held_ = at;
        released_.wait_for(lock, std::chrono::seconds(30), [&] { return release_; });
        release_ = false;
        held_ = -1;
    }
    long Held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    long held_ = -1;
    bool release_ = false;
};

// The socket, holding the work at the start of chosen blocks on one pipe
// (writes on the ROM out pipe, reads on the ROM in pipe), and with a hook
// on every class request.
class HeldSocket : public hq::EmulatedUnitExtension {
public:
    HeldSocket(std::shared_ptr<hq::RomSocket> socket, int pipe, std::set<long> holds,
               std::function<void(const UnitRequestBlock&)> onRequest = {})
        : socket_(std::move(socket)), pipe_(pipe), holds_(std::move(holds)), onRequest_(std::move(onRequest)) {}
    bool ClassRequest(hq::EmulatedUnit& unit, const UnitRequestBlock& block, std::span<const std::uint8_t> data,
                      std::span<std::uint8_t> answer) override {
        if (onRequest_) onRequest_(block);
        return socket_->ClassRequest(unit, block, data, answer);
    }
    long PipeWrite(hq::EmulatedUnit& unit, int pipe, std::span<const std::uint8_t> data) override {
        if (pipe == pipe_) Arrive(written_++);
        return socket_->PipeWrite(unit, pipe, data);
    }
    long PipeRead(hq::EmulatedUnit& unit, int pipe, std::span<std::uint8_t> data) override {
        if (pipe == pipe_ && read_ % CRomWriterBoard::kBlockSize == 0) Arrive(read_ / CRomWriterBoard::kBlockSize);
        const long got = socket_->PipeRead(unit, pipe, data);
        if (pipe == pipe_ && got > 0) read_ += got;
        return got;
    }
    Gate gate;

private:
    void Arrive(long block) {
        if (holds_.erase(block) == 1) gate.Hold(block);
    }

    std::shared_ptr<hq::RomSocket> socket_;
    int pipe_;
    std::set<long> holds_;
    std::function<void(const UnitRequestBlock&)> onRequest_;
    long written_ = 0;  // blocks
    long read_ = 0;     // bytes
};

// The unit's fast clock, which holds the work in its next wait once armed.
class HoldingClock : public hq::UnitClock {
public:
    Duration Now() override { return Duration(now_.load()); }
    void SleepUntil(Duration t) override {
        if (armed_.exchange(false)) gate.Hold(0);
        std::int64_t current = now_.load();
        while (current < t.count() && !now_.compare_exchange_weak(current, t.count())) {
        }
    }
    void Arm() { armed_ = true; }
    Gate gate;

private:
    std::atomic<std::int64_t> now_{0};
    std::atomic<bool> armed_{false};
};

// The colours of the screen's pixels in a rectangle (screen coordinates),
// row by row, as 0xRRGGBB; empty when the display cannot be read.
std::vector<unsigned long> ScreenPixels(int left, int top, int width, int height) {
    const wxImage picture = hq::ui::test::ScreenPicture(wxRect(left, top, width, height));
    std::vector<unsigned long> pixels;
    if (!picture.IsOk()) return pixels;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            pixels.push_back((static_cast<unsigned long>(picture.GetRed(x, y)) << 16) |
                             (static_cast<unsigned long>(picture.GetGreen(x, y)) << 8) | picture.GetBlue(x, y));
    return pixels;
}

// What the user sees of the dialog's status line and bar, from a picture
// of the screen.
struct Sight {
    std::string status;     // the status line's text
    bool statusDrawn = false;  // its rectangle shows more than one colour
    int filled = -1;        // pixels of the bar's fill along its middle row
    int expected = 0;       // pixels of fill for the bar's value
};

Sight Look(wxWindow* dialog) {
    Sight sight;
    wxWindow* status = dialog->FindWindow(IDC_STATUS);
    sight.status = status->GetLabel().utf8_string();
    const wxRect line = status->GetScreenRect();
    const std::vector<unsigned long> text = ScreenPixels(line.x, line.y, line.width, line.height);
    sight.statusDrawn = std::set<unsigned long>(text.begin(), text.end()).size() >= 2;
    auto* bar = static_cast<CProgressBar*>(dialog->FindWindow(IDC_PROGRESS));
    const wxRect rect = bar->GetScreenRect();
    sight.expected = CProgressBar::FilledWidth(rect.width - 4, bar->GetValue(), bar->GetRange());
    const std::vector<unsigned long> row = ScreenPixels(rect.x, rect.y + rect.height / 2, rect.width, 1);
    if (row.empty()) return sight;
    const wxColour fill = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const unsigned long fillColour = (fill.Red() << 16) | (fill.Green() << 8) | fill.Blue();
    sight.filled = static_cast<int>(std::count(row.begin(), row.end(), fillColour));
    return sight;
}

// On the window thread while a command runs (from a timer, which the
// runner serves): whenever the work is held at a gate, waits until the
// dialog has taken in what the work reported (`current` for the place it
// is held at) and the screen shows its bar, looks at the dialog, runs
// `act` and lets the work go on once `done` says so.
class HeldWorkWatch {
public:
    HeldWorkWatch(wxWindow* dialog, Gate& gate, std::function<bool(long)> current,
                  std::function<void(long, const Sight&)> act = {}, std::function<bool()> done = {})
        : dialog_(dialog), gate_(gate), current_(std::move(current)), act_(std::move(act)), done_(std::move(done)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        timer_.Start(10);
    }
    ~HeldWorkWatch() {
        timer_.Stop();
        if (gate_.Held() >= 0) gate_.Release();
    }
    HeldWorkWatch(const HeldWorkWatch&) = delete;
    HeldWorkWatch& operator=(const HeldWorkWatch&) = delete;

    std::map<long, Sight> seen;  // by the place the work was held at

private:
    void Tick() {
        const long at = gate_.Held();
        if (at < 0 || released_.count(at)) return;
        const auto now = std::chrono::steady_clock::now();
        if (at != heldAt_) {
            heldAt_ = at;
            since_ = now;
        }
        const bool late = now - since_ > std::chrono::seconds(10);
        if (!seen.count(at)) {
            if (!current_(at) && !late) return;
            const Sight sight = Look(dialog_);
            // Painted yet?  The picture shows the bar's value.
            if (std::abs(sight.filled - sight.expected) > 1 && !late) return;
            seen[at] = sight;
            if (act_) act_(at, sight);
        }
        if (done_ && !done_() && !late) return;
        released_.insert(at);
        gate_.Release();
    }

    wxWindow* dialog_;
    Gate& gate_;
    std::function<bool(long)> current_;
    std::function<void(long, const Sight&)> act_;
    std::function<bool()> done_;
    wxTimer timer_;
    long heldAt_ = -1;
    std::chrono::steady_clock::time_point since_;
    std::set<long> released_;
};

void WriteHex(const std::filesystem::path& path, const std::vector<std::uint8_t>& image) {
    std::ofstream out(path, std::ios::binary);
    hq::CIntelHex hex;
    ASSERT_TRUE(hex.Write(image, out));
}

TEST_F(RomwWindow, TheBarMovesBlockByBlockAndTheStatusSaysWhatRuns) {
    auto dialog = Open();
    dialog->Show();
    hq::ui::test::WaitUntilPlaced(dialog.get());
    std::vector<std::uint8_t> image(0x2000);  // 16 blocks
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    WriteHex(folder_ / "image.hex", image);
    const std::filesystem::path out = folder_ / "read.hex";
    struct Case {
        int button;
        const char* status;
        int pipe;
        std::filesystem::path hexFile;
    } cases[] = {
        {IDC_WRITE, "Now ROM writing...", UNIT_PIPE_ROM_OUT, folder_ / "image.hex"},
        {IDC_VERIFY, "Now verifying...", UNIT_PIPE_ROM_IN, folder_ / "image.hex"},
        {IDC_READ_ROM, "Now ROM Reading...", UNIT_PIPE_ROM_IN, out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SetHexFile(dialog.get(), c.hexFile.string());
        // The work is held at the start of blocks 4 and 12 while the
        // screen is looked at.
        auto socket = std::make_shared<HeldSocket>(socket_, c.pipe, std::set<long>{4, 12});
        unit_->SetExtension(socket);
        prompt_.messages.clear();
        auto* bar = static_cast<CProgressBar*>(dialog->FindWindow(IDC_PROGRESS));
        HeldWorkWatch watch(dialog.get(), socket->gate, [&](long block) { return bar->GetValue() == block; });
        Click(dialog.get(), c.button);
        ASSERT_EQ(watch.seen.size(), 2u) << "the work was not held at both blocks";
        for (const auto& [block, sight] : watch.seen) {
            SCOPED_TRACE(block);
            EXPECT_EQ(sight.status, c.status);
            EXPECT_TRUE(sight.statusDrawn) << "the status line is not painted";
            EXPECT_EQ(sight.expected, CProgressBar::FilledWidth(
                                          dialog->FindWindow(IDC_PROGRESS)->GetSize().x - 4, block, 16));
            EXPECT_NEAR(sight.filled, sight.expected, 1) << "the bar on the screen is not the bar's value";
        }
        EXPECT_GT(watch.seen[12].filled, watch.seen[4].filled) << "the bar did not move";
        EXPECT_EQ(prompt_.Texts(), (Strings{"Please Set device to socket.", "Process is successful"}));
        // Afterwards the status line is empty and the bar at its start.
        EXPECT_EQ(Text(dialog.get(), IDC_STATUS), "");
        EXPECT_EQ(static_cast<CProgressBar*>(dialog->FindWindow(IDC_PROGRESS))->GetValue(), 0);
        EXPECT_TRUE(dialog->FindWindow(c.button)->IsEnabled());
    }
    EXPECT_EQ(socket_->Contents(), image);
    std::vector<std::uint8_t> back(0x2000, 0xFF);
    std::int64_t first = 0, last = -1;
    hq::InputFile in(out.string());
    hq::RecordingPrompt readPrompt;
    ASSERT_EQ(hq::CIntelHex().Read(in, back, first, last, readPrompt), hq::CIntelHex::kReadOk);
    EXPECT_EQ(back, image);
    // The bar is one a user sees.
    auto* bar = static_cast<CProgressBar*>(dialog->FindWindow(IDC_PROGRESS));
    EXPECT_GE(bar->GetSize().y, 10);
    EXPECT_EQ(CProgressBar::FilledWidth(200, 16, 16), 200);
    EXPECT_EQ(CProgressBar::FilledWidth(200, 8, 16), 100);
    EXPECT_EQ(CProgressBar::FilledWidth(200, 20, 16), 200);
    dialog->Hide();
}

TEST_F(RomwWindow, TheWindowAnswersAndSaysWhatTheUnitWaitsFor) {
    auto clock = std::make_shared<HoldingClock>();
    hq::EmulatedUnitOptions options;
    options.clock = clock;
    auto dialog = Open(options);
    dialog->Show();
    hq::ui::test::WaitUntilPlaced(dialog.get());
    std::vector<std::uint8_t> image(0x2000, 0x42);
    WriteHex(folder_ / "image.hex", image);
    SetHexFile(dialog.get(), folder_ / "image.hex");
    wxWindow* window = dialog.get();
    // When the write mode starts, the unit waits a second before the first
    // block: the work is held in that wait.  The window is painted
    // meanwhile, its status line saying what the unit waits for.
    unit_->SetExtension(std::make_shared<HeldSocket>(socket_, UNIT_PIPE_ROM_OUT, std::set<long>{},
                                                     [&](const UnitRequestBlock& block) {
                                                         if (block.request == UNIT_REQ_ROM_WRITE && block.value == 0)
                                                             clock->Arm();
                                                     }));
    bool blankWhenSeen = false;
    HeldWorkWatch watch(
        window, clock->gate, [&](long) { return Text(window, IDC_STATUS) == "Powering the socket..."; },
        [&](long, const Sight&) { blankWhenSeen = socket_->Contents()[0] == 0xFF; });
    Click(dialog.get(), IDC_WRITE);
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0].status, "Powering the socket...");
    EXPECT_TRUE(watch.seen[0].statusDrawn) << "the status line is not painted";
    EXPECT_TRUE(blankWhenSeen) << "seen only after the blocks were written";
    EXPECT_EQ(socket_->Contents(), image);
    EXPECT_EQ(prompt_.Texts(), (Strings{"Please Set device to socket.", "Process is successful"}));
    dialog->Hide();
}

TEST_F(RomwWindow, StopEndsAReadAndCloseIsRefusedMeanwhile) {
    auto dialog = Open();
    dialog->Show();
    hq::ui::test::WaitUntilPlaced(dialog.get());
    const std::filesystem::path out = folder_ / "read.hex";
    SetHexFile(dialog.get(), out.string());
    wxWindow* window = dialog.get();
    auto* stop = static_cast<wxButton*>(window->FindWindow(IDC_READ_ROM));
    // While the read is held at its fifth block: a close request (refused)
    // and a click on the stop button, the one control that takes input.
    auto socket = std::make_shared<HeldSocket>(socket_, UNIT_PIPE_ROM_IN, std::set<long>{4});
    unit_->SetExtension(socket);
    bool sawStopLabel = false;
    bool closeRefused = false;
    auto* bar = static_cast<CProgressBar*>(window->FindWindow(IDC_PROGRESS));
    HeldWorkWatch watch(
        window, socket->gate, [&](long block) { return bar->GetValue() == block; },
        [&](long, const Sight&) {
            sawStopLabel = Text(window, IDC_READ_ROM) == "Stop to Read" && stop->IsEnabled() &&
                           !window->FindWindow(IDC_WRITE)->IsEnabled() &&
                           !window->FindWindow(wxID_CANCEL)->IsEnabled();
            closeRefused = !window->Close();
            // The click as the button sends it, while the runner serves the
            // windows (this timer runs there).
            wxCommandEvent click(wxEVT_BUTTON, IDC_READ_ROM);
            click.SetEventObject(stop);
            stop->Command(click);
        },
        // The read goes on once the click was handled.
        [&] { return !stop->IsEnabled(); });
    Click(dialog.get(), IDC_READ_ROM);

    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_TRUE(sawStopLabel);
    EXPECT_TRUE(closeRefused);
    EXPECT_EQ(prompt_.Texts(), Strings{"Please Set device to socket."});
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Text(dialog.get(), IDC_READ_ROM), "Read from ROM");
    EXPECT_TRUE(dialog->FindWindow(IDC_READ_ROM)->IsEnabled());
    EXPECT_TRUE(dialog->IsShown()) << "the close request came while reading";
    EXPECT_FALSE(dialog->Engine().Busy());
    EXPECT_EQ(socket_->Vcc(), 0);
    dialog->Hide();
}

TEST_F(RomwWindow, SelectRomDialog) {
    CSelectRomDlg select(nullptr, folder_ / "roms.hqw", "RUV OTP", "KVK33P14");
    auto* groups = static_cast<wxComboBox*>(select.FindWindow(IDC_ROM_GROUP_COMBO));
    auto* types = static_cast<wxComboBox*>(select.FindWindow(IDC_ROM_TYPE_COMBO));
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(select.GetTitle(), "Select ROM");
    EXPECT_EQ(groups->GetCount(), 2u);
    EXPECT_EQ(groups->GetSelection(), 0);
    EXPECT_EQ(types->GetCount(), 2u);
    EXPECT_EQ(types->GetStringSelection(), "KVK33P14");

    groups->SetSelection(1);
    wxCommandEvent changed(wxEVT_COMBOBOX, IDC_ROM_GROUP_COMBO);
    select.OnGroupChanged(changed);
    EXPECT_EQ(select.GroupText(), "Flash");
    EXPECT_EQ(select.TypeText(), "");
    ASSERT_EQ(types->GetCount(), 1u);
    types->SetSelection(0);
    wxCommandEvent picked(wxEVT_COMBOBOX, IDC_ROM_TYPE_COMBO);
    select.OnTypeChanged(picked);
    EXPECT_EQ(select.TypeText(), "FL8K");

    CSelectRomDlg empty(nullptr, folder_ / "missing.hqw", "RUV OTP", "KVK33P18");
    EXPECT_EQ(static_cast<wxComboBox*>(empty.FindWindow(IDC_ROM_GROUP_COMBO))->GetCount(), 0u);
    EXPECT_EQ(static_cast<wxComboBox*>(empty.FindWindow(IDC_ROM_TYPE_COMBO))->GetCount(), 0u);
}

}  // namespace
