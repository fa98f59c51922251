// The ROM writer's dialog on the emulated unit (run under xvfb): controls,
// settings, the start-up check, commands from its buttons, Stop and the
// refused close during a read, and the Select ROM dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Clicks.h"
#include "Hq7RomwDlg.h"
#include "RomBench.h"
#include "SelectRomDlg.h"
#include "WxTestEnv.h"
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
        unit_ = std::make_shared<hq::EmulatedUnit>(options);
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

// The socket, with a hook when the read mode starts: the user's clicks
// arrive from then on.
class HookedSocket : public hq::EmulatedUnitExtension {
public:
    HookedSocket(std::shared_ptr<hq::RomSocket> socket, std::function<void()> onRead)
        : socket_(std::move(socket)), onRead_(std::move(onRead)) {}
    bool ClassRequest(hq::EmulatedUnit& unit, const UnitRequestBlock& block, std::span<const std::uint8_t> data,
                      std::span<std::uint8_t> answer) override {
        if (block.request == UNIT_REQ_ROM_READ && block.value == 0 && onRead_) onRead_();
        return socket_->ClassRequest(unit, block, data, answer);
    }
    long PipeWrite(hq::EmulatedUnit& unit, int pipe, std::span<const std::uint8_t> data) override {
        return socket_->PipeWrite(unit, pipe, data);
    }
    long PipeRead(hq::EmulatedUnit& unit, int pipe, std::span<std::uint8_t> data) override {
        return socket_->PipeRead(unit, pipe, data);
    }

private:
    std::shared_ptr<hq::RomSocket> socket_;
    std::function<void()> onRead_;
};

// The socket, with a hook on every class request.
class WatchedSocket : public HookedSocket {
public:
    WatchedSocket(std::shared_ptr<hq::RomSocket> socket, std::function<void(const UnitRequestBlock&)> onRequest)
        : HookedSocket(std::move(socket), nullptr), onRequest_(std::move(onRequest)) {}
    bool ClassRequest(hq::EmulatedUnit& unit, const UnitRequestBlock& block, std::span<const std::uint8_t> data,
                      std::span<std::uint8_t> answer) override {
        onRequest_(block);
        return HookedSocket::ClassRequest(unit, block, data, answer);
    }

private:
    std::function<void(const UnitRequestBlock&)> onRequest_;
};

TEST_F(RomwWindow, WindowAnswersWhileTheUnitWaits) {
    auto dialog = Open();
    dialog->Show();
    std::vector<std::uint8_t> image(0x2000, 0x42);
    {
        std::ofstream out(folder_ / "image.hex", std::ios::binary);
        hq::CIntelHex hex;
        ASSERT_TRUE(hex.Write(image, out));
    }
    SetHexFile(dialog.get(), folder_ / "image.hex");
    wxWindow* window = dialog.get();
    // When the write mode starts, the unit waits a second before the first
    // block: an event queued then must be handled during that wait.
    bool queued = false;
    std::string statusSeen;
    bool blankWhenHandled = false;
    unit_->SetExtension(std::make_shared<WatchedSocket>(socket_, [&](const UnitRequestBlock& block) {
        if (block.request != UNIT_REQ_ROM_WRITE || block.value != 0 || queued) return;
        queued = true;
        window->CallAfter([&] {
            statusSeen = Text(window, IDC_STATUS);
            blankWhenHandled = socket_->Contents()[0] == 0xFF;
        });
    }));
    Click(dialog.get(), IDC_WRITE);
    EXPECT_TRUE(queued);
    EXPECT_EQ(statusSeen, "Powering the socket...");
    EXPECT_TRUE(blankWhenHandled) << "handled only after the blocks were written";
    EXPECT_EQ(socket_->Contents(), image);
    EXPECT_EQ(prompt_.Texts(), (Strings{"Please Set device to socket.", "Process is successful"}));
    // The bar was full when the success showed, and is a bar a user sees.
    auto* bar = static_cast<CProgressBar*>(dialog->FindWindow(IDC_PROGRESS));
    EXPECT_GE(bar->GetSize().y, 10);
    EXPECT_EQ(CProgressBar::FilledWidth(200, 16, 16), 200);
    EXPECT_EQ(CProgressBar::FilledWidth(200, 8, 16), 100);
    EXPECT_EQ(CProgressBar::FilledWidth(200, 20, 16), 200);
    dialog->Hide();
}

TEST_F(RomwWindow, StopEndsAReadAndCloseIsRefusedMeanwhile) {
    auto dialog = Open();
    dialog->Show();
    const auto out = folder_ / "read.hex";
    SetHexFile(dialog.get(), out);
    bool sawStopLabel = false;
    wxWindow* window = dialog.get();
    // While the read runs: a close request (refused) and a click on the
    // stop button, delivered by the read's pumping.
    unit_->SetExtension(std::make_shared<HookedSocket>(socket_, [&] {
        sawStopLabel = Text(window, IDC_READ_ROM) == "Stop to Read" && window->FindWindow(IDC_READ_ROM)->IsEnabled() &&
                       !window->FindWindow(IDC_WRITE)->IsEnabled() && !window->FindWindow(wxID_CANCEL)->IsEnabled();
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, window->GetId());
        close.SetEventObject(window);
        close.SetCanVeto(true);
        window->GetEventHandler()->AddPendingEvent(close);
        wxCommandEvent stop(wxEVT_BUTTON, IDC_READ_ROM);
        window->GetEventHandler()->AddPendingEvent(stop);
    }));
    Click(dialog.get(), IDC_READ_ROM);

    EXPECT_TRUE(sawStopLabel);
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
