// Hq7Romf's windows under xvfb on the emulated unit: the program started as
// a process with a worksheet on its command line, the main frame's menus,
// keys and commands, the dialogs of the document commands, and Enter and
// Escape in every dialog.
//
// With HQ_TEST_PICTURES set, the tests leave a picture of each window
// there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <sstream>

#include <wx/filedlg.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "Hq7RomfView.h"
#include "InformationDlg.h"
#include "LineNumberDlgs.h"
#include "MaximizedFrame.h"
#include "NoiseReductionDlg.h"
#include "Pictures.h"
#include "ProgramOnScreen.h"
#include "RegisterDlg.h"
#include "RomSizeDlg.h"
#include <wx/modalhook.h>
#include "RomfCommandIds.h"
#include "RomfMainFrame.h"
#include "SelectDeviceDlg.h"
#include "SequenceLineDlgs.h"
#include "SetupSheet.h"
#include "StartUpBox.h"
#include "WxKeys.h"
#include "WxRomfDialogs.h"
#include "ProgressShot.h"
#include "WxTestEnv.h"
#include "hq/romf/Catalogue.h"
#include "hq/EmulatedUnit.h"
#include "hq/RecordingPrompt.h"
#include "hq/RunProgram.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/UnitBoard.h"
#include "hq/romf/WorksheetFiles.h"
#include "hq/ui/ProgressBar.h"
#include "hq/ui/StartReport.h"

namespace {

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

namespace fs = std::filesystem;
using hq::ui::test::ChooserAnswers;
using hq::ui::test::Flush;

// A picture of `window` on the screen, when pictures are kept.
void Snap(wxWindow* window, const std::string& name) {
    if (!hq::ui::test::KeepingPictures()) return;
    window->Show();
    window->Raise();
    hq::ui::test::WaitUntilPlaced(window);
    hq::ui::test::Shot(name);
    if (!dynamic_cast<wxFrame*>(window)) window->Hide();
}

// A worksheet of one voice, written to path.
void WriteWorksheetFile(const std::string& path, const std::string& voice) {
    hq::WorksheetDocument doc;
    doc.Lines[0] = hq::test::MakeVoiceLine(voice, 1, 800, hq::CodingMethod::Adpcm_4bit);
    hq::WriteText(doc.Lines[0].name, "alpha");
    hq::WriteText(doc.Header.title, "Window test");
    hq::SilentPrompt prompt;
    ASSERT_EQ(hq::WriteWorksheet(doc, path, prompt), 1);
}

std::string MenuLabel(wxFrame* frame, int id) {
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    return item ? item->GetItemLabelText().utf8_string() : std::string();
}

class RomfWindow : public testing::Test {
protected:
    void SetUp() override {
        hq::test::WritePcm(folder_ / "alpha.pcm", std::vector<int16_t>(800, 100));
        fs::create_directories(folder_.Path() / "program");
        options_.programFolder = folder_.Path() / "program";
        options_.undoFolder = folder_.Path() / "undo";
        options_.allocatePlayBuffer = false;
    }

    CRomfMainFrame* NewFrame() {
        auto* frame = new CRomfMainFrame(board_, settings_, &prompt_, options_);
        frame->Show();
        hq::ui::test::WaitUntilPlaced(frame);
        frame->View()->InitialUpdate();
        Flush();
        return frame;
    }

    static void Command(wxFrame* frame, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    hq::test::TestFolder folder_{"hq7romf_window_"};
    hq::MemorySettings settings_;
    hq::RecordingPrompt prompt_;
    CUnitBoard board_{std::make_shared<hq::EmulatedUnit>()};
    hq::CHq7RomfDoc::Options options_;
};

// The program started on a worksheet it cannot read: the box that says so
// is on the screen above the program's window, not hidden under it.
TEST_F(RomfWindow, StartUpBoxOfAnUnreadableWorksheetIsAboveTheWindow) {
    for (const hq::ui::test::UnreadableFile& file : hq::ui::test::UnreadableFiles(folder_.Path(), "rmf")) {
        SCOPED_TRACE(file.what);
        const hq::ui::test::StartUpBox box = hq::ui::test::ShowStartUpBox(
            HQ7ROMF_PROGRAM, {file.path}, folder_.Path(), std::string("romf-start-up-box-") + file.what);
        EXPECT_TRUE(box.windowShown) << box.stack;
        EXPECT_TRUE(box.boxShown) << box.stack;
        EXPECT_TRUE(box.boxOnTop) << box.stack;
    }
}

// The program itself under the window manager: closed maximized it opens
// maximized and un-maximizes to where the user had it; closed minimized
// from maximized it opens minimized and comes back maximized; sized every
// way, it gives the toolkit nothing to complain of.
TEST(RomfProgram, ClosedMaximizedUnMaximizesToItsNormalRectangle) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramMaximizedRoundTrip(HQ7ROMF_PROGRAM, {}, folder.Path(), wxRect(200, 150, 702, 525),
                                                  "romf-program-maximized");
}

TEST(RomfProgram, ClosedMinimizedFromMaximizedOpensMinimizedAndComesBackMaximized) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramMinimizedFromMaximizedRoundTrip(HQ7ROMF_PROGRAM, {}, folder.Path(),
                                                               wxRect(200, 150, 702, 525), "romf-program-minimized");
}

TEST(RomfProgram, SizedEveryWayWithoutToolkitComplaints) {
    hq::test::TestFolder folder;
    hq::ui::test::ExpectProgramSizedQuietly(HQ7ROMF_PROGRAM, {}, folder.Path(), wxRect(200, 150, 702, 525));
}

// The program itself: a worksheet on its command line, saved under a new
// name, and a clean end.
TEST_F(RomfWindow, ProgramOpensAWorksheetSavesItAndEnds) {
    const std::string path = folder_ / "start.rmf";
    const std::string saved = folder_ / "saved.rmf";
    WriteWorksheetFile(path, folder_ / "alpha.pcm");
    const hq::test::ProgramRun run =
        hq::test::RunOnEmulatedUnit(HQ7ROMF_PROGRAM, {path, "--save-as=" + saved, hq::ui::kCloseAfterStart},
                                    folder_.Path() / "config", folder_.Path() / "user");
    const std::string& text = run.output;
    EXPECT_TRUE(run.exited) << text;
    EXPECT_EQ(run.exitCode, 0) << text;
    EXPECT_NE(text.find("saved: 1 " + saved), std::string::npos) << text;
    // Nothing but the FPGA notice (no "RecPlay.bin" beside the program) is said.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("message: ", 0) == 0) {
            EXPECT_EQ(line, "message: Unable to open FPGA file error.");
        }
    }

    hq::WorksheetDocument original, copy;
    hq::SilentPrompt quiet;
    ASSERT_EQ(hq::ReadWorksheet(original, path, quiet), 1);
    ASSERT_EQ(hq::ReadWorksheet(copy, saved, quiet), 1);
    EXPECT_EQ(hq::ReadText(copy.Header.title), "Window test");
    EXPECT_EQ(hq::ReadText(copy.Lines[0].path), hq::ReadText(original.Lines[0].path));
    EXPECT_EQ(copy.Lines[0].phraseNumber, 1);
    // The settings were written at the end, the recent files among them.
    const fs::path conf = folder_.Path() / "config" / "QUVO" / "Hq7Romf.conf";
    ASSERT_TRUE(fs::exists(conf));
    std::ifstream in(conf);
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("VoiceLSI=3317"), std::string::npos);
    EXPECT_NE(settings.find(saved), std::string::npos);
    // No folder of the run is left behind.
    EXPECT_FALSE(fs::exists(folder_.Path() / "user") && !fs::is_empty(folder_.Path() / "user") &&
                 std::any_of(fs::directory_iterator(folder_.Path() / "user"), fs::directory_iterator(),
                             [](const fs::directory_entry& e) {
                                 return e.path().filename().string().rfind("Hq7Romf.", 0) == 0;
                             }));
}

// Create > ROM File in the program itself, its user at the keyboard: the
// chooser of the HEX file opens in the worksheet's folder, and Enter at
// once leaves it open; a pattern typed ("*.RMF") and Enter show the files
// that match it, whatever their case, and leave it open; no file is made.
TEST_F(RomfWindow, MakeRomFileChooserTakesNoPatternForAFile) {
    namespace ui = hq::ui::test;
    const fs::path folder = folder_.Path() / "rom";
    fs::create_directories(folder);
    const std::string sheet = folder / "rom.rmf";
    WriteWorksheetFile(sheet, folder_ / "alpha.pcm");
    ui::ProgramOnScreen program(HQ7ROMF_PROGRAM, {sheet}, folder_.Path());
    ASSERT_TRUE(program.WaitForWindow("rom")) << program.Windows() << "\n" << program.ErrorOutput();
    ASSERT_TRUE(program.TakeKeyboard());
    const auto showing = [&](const std::string& title) {
        return program.Windows().find("\"" + title + "\"") != std::string::npos;
    };
    ui::TypeOnly({0, WXK_F8});
    // The noise reduction dialog: OK.
    ASSERT_TRUE(program.WaitForBox()) << program.Windows();
    ASSERT_TRUE(showing("Granular Noise Reduction")) << program.Windows();
    ui::TypeOnly({0, WXK_RETURN});
    ASSERT_TRUE(program.WaitUntilBoxCloses()) << program.Windows();

    ASSERT_TRUE(program.WaitForBox()) << program.Windows();
    ASSERT_TRUE(showing("Make ROM File")) << program.Windows();
    ui::TypeOnly({0, WXK_RETURN});
    ASSERT_TRUE(program.WaitUntilAnswering());
    EXPECT_TRUE(showing("Make ROM File")) << program.Windows();

    // Its list of files, between the name above and the filter below.
    const wxSize box = program.BoxRect().GetSize();
    const wxRect files(0, box.y / 8, box.x, box.y * 3 / 4);
    wxUIActionSimulator().Text("*.RMF");
    const wxImage hexFiles = program.SteadyBoxPicture(files);
    ASSERT_TRUE(hexFiles.IsOk()) << program.Windows();
    ui::KeepPicture(hexFiles, "romf-make-rom-file-hex-files");
    // The toolkit's name field takes Enter only a moment after the last
    // key: Enter again, waiting twice as long each time, until the list
    // shows other files or the chooser has gone.
    const auto listChanged = [&] {
        const wxRect inside = program.BoxRect();
        const wxImage now = ui::ScreenPicture(wxRect(inside.GetPosition() + files.GetPosition(), files.GetSize()));
        return !now.IsOk() || now.GetSize() != hexFiles.GetSize() ||
               !std::equal(now.GetData(), now.GetData() + 3 * now.GetWidth() * now.GetHeight(), hexFiles.GetData());
    };
    bool changed = false;
    for (auto wait = std::chrono::milliseconds(250); !changed && wait < ui::kPatience; wait *= 2) {
        ui::TypeOnly({0, WXK_RETURN});
        changed = ui::LookUntil(listChanged, std::chrono::milliseconds(20), wait);
    }
    ASSERT_TRUE(changed);
    const wxImage worksheets = program.SteadyBoxPicture(files, hexFiles);
    ASSERT_TRUE(worksheets.IsOk()) << program.Windows();
    ui::KeepPicture(worksheets, "romf-make-rom-file-pattern");
    EXPECT_TRUE(showing("Make ROM File")) << program.Windows();
    EXPECT_FALSE(showing("ROM Size")) << program.Windows();

    ui::TypeOnly({0, WXK_ESCAPE});
    ASSERT_TRUE(program.WaitUntilBoxCloses()) << program.Windows();
    EXPECT_TRUE(program.WaitForKeyboard()) << program.Windows();
    std::vector<std::string> inFolder;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) inFolder.push_back(entry.path().filename());
    EXPECT_EQ(inFolder, std::vector<std::string>{"rom.rmf"});
}

TEST_F(RomfWindow, MainFrameMenusAndDocumentCommands) {
    CRomfMainFrame* frame = NewFrame();
    EXPECT_EQ(prompt_.FirstLines(), std::vector<std::string>{"Unable to open FPGA file error."});
    EXPECT_EQ(frame->GetTitle(), "Untitled - Halcyra3 ROM File Editor");
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 7u);
    const char* const titles[] = {"&File", "&Edit", "&Operation", "&Create", "O&ptions", "&View", "&Help"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    EXPECT_EQ(MenuLabel(frame, romf::ID_CREATE_ROM_FILE), "ROM File");
    EXPECT_EQ(bar->FindItem(romf::ID_OPERATION_PLAY), nullptr);
    EXPECT_EQ(MenuLabel(frame, romf::ID_FILE_MRU_FILE1), "Recent File");
    frame->FileMenu()->UpdateUI();
    EXPECT_FALSE(bar->IsEnabled(romf::ID_FILE_MRU_FILE1));
    // Keys the menu texts name, the numeric keypad's + among them.
    const std::unique_ptr<wxAcceleratorEntry> add(bar->FindItem(romf::ID_EDIT_ADD_USER_NO)->GetAccel());
    ASSERT_TRUE(add);
    EXPECT_EQ(add->GetKeyCode(), WXK_NUMPAD_ADD);
    EXPECT_EQ(add->GetFlags(), wxACCEL_CTRL);
    const std::unique_ptr<wxAcceleratorEntry> rom(bar->FindItem(romf::ID_CREATE_ROM_FILE)->GetAccel());
    ASSERT_TRUE(rom);
    EXPECT_EQ(rom->GetKeyCode(), WXK_F8);
    Snap(frame, "romf_main_empty");

    const std::string path = folder_ / "sheet.rmf";
    WriteWorksheetFile(path, folder_ / "alpha.pcm");
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(frame->GetTitle(), "sheet - Halcyra3 ROM File Editor");
    EXPECT_EQ(MenuLabel(frame, romf::ID_FILE_MRU_FILE1), "1 " + path);
    EXPECT_EQ(MenuLabel(frame, romf::ID_EDIT_UNDO), "Undo [Open]");
    Snap(frame, "romf_main_sheet");

    // File > Save As through the menu.
    const std::string copy = folder_ / "copy.rmf";
    {
        const ChooserAnswers answers({copy});
        Command(frame, romf::ID_FILE_SAVE_AS);
    }
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(frame->GetTitle(), "copy - Halcyra3 ROM File Editor");
    EXPECT_EQ(MenuLabel(frame, romf::ID_FILE_MRU_FILE1), "1 " + copy);
    EXPECT_EQ(MenuLabel(frame, romf::ID_FILE_MRU_FILE1 + 1), "2 " + path);

    Command(frame, romf::ID_VIEW_SORT);
    EXPECT_EQ(MenuLabel(frame, romf::ID_EDIT_UNDO), "Undo [Sort]");

    // A worksheet dropped on the view opens after the save question.
    const std::string dropped = folder_ / "dropped.rmf";
    WriteWorksheetFile(dropped, folder_ / "alpha.pcm");
    auto* target = dynamic_cast<wxFileDropTarget*>(frame->View()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    prompt_.answers = {hq::MsgAnswer::No};
    wxArrayString names;
    names.Add(wxString::FromUTF8(dropped));
    EXPECT_TRUE(target->OnDropFiles(10, 10, names));
    Flush();
    EXPECT_EQ(prompt_.Last(), "Save changes to copy?");
    EXPECT_EQ(frame->GetTitle(), "dropped - Halcyra3 ROM File Editor");
    frame->Document().SetModifiedFlag();

    // The window stays while Create ROM File runs, and a modified worksheet
    // is offered for saving before it goes.
    hq::CHq7RomfDoc& doc = frame->Document();
    doc.Busy = true;
    EXPECT_FALSE(frame->Close());
    Flush();
    EXPECT_FALSE(frame->IsBeingDeleted());
    doc.Busy = false;
    prompt_.answers = {hq::MsgAnswer::Cancel};
    EXPECT_FALSE(frame->Close());
    EXPECT_EQ(prompt_.Last(), "Save changes to dropped?");
    prompt_.answers = {hq::MsgAnswer::No};
    EXPECT_TRUE(frame->Close());
    Flush();
    EXPECT_EQ(settings_.Value("Device", "VoiceLSI"), "3317");
    EXPECT_EQ(settings_.Value("Recent File List", "File1"), dropped);
    EXPECT_EQ(settings_.Value("Recent File List", "File2"), copy);
}

// Closes each modal dialog that opens with OK, as a user would, noting its
// title; it looks every few milliseconds while it lives.
class DialogAnswerer : public wxTimer {
public:
    DialogAnswerer() { Start(20); }
    ~DialogAnswerer() override { Stop(); }
    void Notify() override {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(w);
            if (dialog && dialog->IsModal()) {
                titles.push_back(dialog->GetTitle().utf8_string());
                dialog->EndModal(wxID_OK);
                return;
            }
        }
    }
    std::vector<std::string> titles;
};

// Create > ROM File from the menu: the noise reduction and ROM size dialogs
// answered with OK, the progress dialog, and the files.
TEST_F(RomfWindow, CreateRomFileFromTheMenu) {
    CRomfMainFrame* frame = NewFrame();
    const std::string sheet = folder_ / "rom.rmf";
    WriteWorksheetFile(sheet, folder_ / "alpha.pcm");
    ASSERT_TRUE(frame->OpenFile(sheet));
    frame->UpdateWindowUI();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(romf::ID_CREATE_ROM_FILE));
    const ChooserAnswers hexFile({folder_ / "voice.hex"});
    DialogAnswerer answerer;
    Command(frame, romf::ID_CREATE_ROM_FILE);
    EXPECT_EQ(answerer.titles, (std::vector<std::string>{"Granular Noise Reduction", "ROM Size"}));
    EXPECT_EQ(prompt_.Last(), "End of creating ROM files.");
    EXPECT_TRUE(fs::exists(folder_ / "VOICE.HEX"));
    EXPECT_TRUE(fs::exists(folder_ / "VOICE.INF"));
    EXPECT_FALSE(frame->Document().Busy);
    EXPECT_EQ(frame->Dialogs().ProgressDialog(), nullptr);
    frame->Document().SetModifiedFlag(false);
    EXPECT_TRUE(frame->Close());
    Flush();
}

// Create ROM File on a large worksheet: its progress dialog is painted, with
// its bar, while the image is built.
TEST_F(RomfWindow, CreateRomFileProgressIsPaintedWhileALargeWorksheetIsBuilt) {
    CRomfMainFrame* frame = NewFrame();
    hq::WorksheetDocument doc;
    constexpr int kVoices = 16;
    constexpr int kSamples = 8000 * 60;
    for (int i = 0; i < kVoices; ++i) {
        std::vector<int16_t> samples(kSamples);
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = static_cast<int16_t>((static_cast<int>(k * (i + 3)) % 4000) - 2000);
        const std::string voice = folder_ / ("v" + std::to_string(i) + ".pcm");
        hq::test::WritePcm(voice, samples);
        doc.Lines[static_cast<std::size_t>(i)] =
            hq::test::MakeVoiceLine(voice, i + 1, kSamples, hq::CodingMethod::Adpcm_4bit);
        hq::WriteText(doc.Lines[static_cast<std::size_t>(i)].name, "voice" + std::to_string(i));
    }
    const std::string sheet = folder_ / "large.rmf";
    hq::SilentPrompt silent;
    ASSERT_EQ(hq::WriteWorksheet(doc, sheet, silent), 1);
    ASSERT_TRUE(frame->OpenFile(sheet));
    const ChooserAnswers hexFile({folder_ / "large.hex"});
    // OK in every dialog; the largest ROM that the chip takes.
    class Answer : public wxModalDialogHook {
    public:
        Answer() { Register(); }
        ~Answer() override { Unregister(); }

    protected:
        int Enter(wxDialog* dialog) override {
            if (dynamic_cast<wxFileDialog*>(dialog)) return wxID_NONE;  // the chooser answers give its file
            if (auto* size = dynamic_cast<CRomSizeDlg*>(dialog)) {
                for (int i = 0; i < hq::kRomSizeCount; ++i)
                    if (size->Available[static_cast<std::size_t>(i)]) size->Selection = i;
            }
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } answer;
    hq::ui::test::ProgressShot shot("romf_create_rom_file_progress",
                                    {std::chrono::milliseconds(100), std::chrono::milliseconds(300)});
    const auto start = std::chrono::steady_clock::now();
    Command(frame, romf::ID_CREATE_ROM_FILE);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(prompt_.Last(), "End of creating ROM files.");
    shot.Check();
    EXPECT_EQ(shot.Title(), "Create ROM File(s)") << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    EXPECT_EQ(frame->Dialogs().ProgressDialog(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    frame->Document().SetModifiedFlag(false);
    EXPECT_TRUE(frame->Close());
    Flush();
}

// ---- dialogs ---------------------------------------------------------------------

TEST_F(RomfWindow, SelectDeviceDialog) {
    hq::SelectDeviceValues v{hq::FindDeviceIndex("3026A"), 3, 0, 0, "8192", "128"};
    {
        // A chip the list does not offer: no selection, and OK stays open.
        CSelectDeviceDlg dialog(nullptr, v, &prompt_);
        EXPECT_EQ(dialog.device->GetCount(), 51u);
        EXPECT_EQ(dialog.device->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(dialog.Accept());
        EXPECT_TRUE(prompt_.messages.empty());
    }
    v = {hq::FindDeviceIndex("3317"), 3, 1, 0, "256", "128"};
    CSelectDeviceDlg dialog(nullptr, v, &prompt_);
    EXPECT_EQ(dialog.device->GetStringSelection(), "KVK3317");
    EXPECT_EQ(dialog.rates->GetValue(), "4.0,  5.3,  6.4,  8.0,  10.6,  12.8,  16.0");
    EXPECT_EQ(dialog.range->GetLabel(), "( 200kHz - 300kHz )");
    EXPECT_FALSE(dialog.serialRom->IsEnabled());
    EXPECT_FALSE(dialog.unit->IsEnabled());
    Snap(&dialog, "romf_select_device");

    dialog.device->SetStringSelection("KVK6254");
    dialog.OnDeviceChanged();
    EXPECT_TRUE(dialog.oscillator[2]->IsEnabled());
    EXPECT_FALSE(dialog.oscillator[1]->IsEnabled());
    EXPECT_TRUE(dialog.oscillator[0]->GetValue());
    dialog.OnOscillator(2);
    EXPECT_EQ(dialog.frequency->GetValue(), "4096");
    EXPECT_EQ(dialog.range->GetLabel(), "( 3500kHz - 17000kHz )");

    dialog.device->SetStringSelection("KVK3319");
    dialog.OnDeviceChanged();
    dialog.frequency->SetValue("4501");  // sends the change
    EXPECT_EQ(dialog.rates->GetValue(), "");
    EXPECT_FALSE(dialog.Accept());
    EXPECT_EQ(prompt_.Last(), "Unknown Oscillation frequency error.");
    EXPECT_EQ(prompt_.messages.back().icon, hq::MsgIcon::None);

    dialog.device->SetStringSelection("ZN9177W");
    dialog.OnDeviceChanged();
    EXPECT_TRUE(dialog.boundary->GetValue());
    EXPECT_FALSE(dialog.continuous->IsEnabled());
    EXPECT_EQ(dialog.unit->GetValue(), "2048");
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.values.LayoutMode, 1);
    EXPECT_EQ(dialog.values.UnitText, "2048");
    EXPECT_EQ(dialog.values.DeviceIndex, hq::FindDeviceIndex("9177W"));
}

TEST_F(RomfWindow, SetupSheet) {
    hq::SetupValues values;
    values.title = "Title";
    values.playBufferMB = 8;
    values.lineColor = {0x808000, 0x00A2A2, 0x40A5FF, 0xFFFFFF, 0};
    values.dispInfo = hq::DefaultDisplayColumns();
    CSetupSheet sheet(nullptr, values, &prompt_);
    EXPECT_EQ(sheet.create->blankData->GetValue(), "00");
    EXPECT_EQ(sheet.create->playBuffer->GetValue(), "8");
    Snap(&sheet, "romf_setup_create");

    sheet.create->playBuffer->ChangeValue("0");
    EXPECT_FALSE(sheet.Accept());
    EXPECT_EQ(prompt_.Last(), "Invalid Playing Buffer Size.");
    sheet.create->playBuffer->ChangeValue("3");
    sheet.create->blankData->ChangeValue("ff");
    sheet.create->hexBinary->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, 1021);
    click.SetEventObject(sheet.create->hexBinary);
    sheet.create->hexBinary->ProcessWindowEvent(click);

    sheet.GetBookCtrl()->SetSelection(2);
    Snap(&sheet, "romf_setup_view");
    sheet.view->order[9]->SetSelection(0);  // item 10 first
    sheet.view->OnOrder(9);
    EXPECT_EQ(sheet.values.dispInfo[9].Order, 1);
    EXPECT_EQ(sheet.view->order[0]->GetSelection(), 1);
    EXPECT_EQ(sheet.view->order[8]->GetSelection(), wxNOT_FOUND);  // order 10
    sheet.view->contents[7]->SetSelection(1);
    for (int k = 0; k < 10; ++k) sheet.view->OnShown(k);
    EXPECT_FALSE(sheet.view->contents[0]->IsEnabled());
    EXPECT_FALSE(sheet.Accept());
    EXPECT_EQ(prompt_.Last(), "Please select contents.");
    sheet.view->OnShown(0);
    EXPECT_TRUE(sheet.Accept());
    EXPECT_EQ(sheet.values.playBufferMB, 3);
    EXPECT_EQ(sheet.values.blankData, 255);
    EXPECT_EQ(sheet.values.binaryMake, 1);
    EXPECT_EQ(sheet.values.dispInfo[7].ColumnId, 81);
    EXPECT_EQ(sheet.values.dispInfo[0].Shown, 1);

    sheet.GetBookCtrl()->SetSelection(1);
    Snap(&sheet, "romf_setup_color");
}

// Entries kept from a damaged profile: an order the combos cannot show and
// a column id the item does not offer show no choice and come back as they
// were after OK.
TEST_F(RomfWindow, SetupSheetKeepsEntriesItCannotShow) {
    hq::SetupValues values;
    values.playBufferMB = 8;
    values.dispInfo = hq::DefaultDisplayColumns();
    values.dispInfo[5].Order = 11;
    values.dispInfo[1].ColumnId = 99;
    CSetupSheet sheet(nullptr, values, &prompt_);
    sheet.GetBookCtrl()->SetSelection(2);
    Snap(&sheet, "romf_setup_view_kept");
    EXPECT_EQ(sheet.view->order[5]->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(sheet.view->contents[1]->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(sheet.view->contents[4]->GetSelection(), 0);
    EXPECT_TRUE(sheet.Accept());
    EXPECT_EQ(sheet.values.dispInfo[5], (hq::DisplayColumn{1, 60, 11}));
    EXPECT_EQ(sheet.values.dispInfo[1], (hq::DisplayColumn{1, 99, 2}));
}

TEST_F(RomfWindow, CreateRomFileDialogs) {
    std::array<bool, hq::kRomSizeCount> sizes{};
    sizes.fill(true);
    sizes[0] = sizes[1] = false;  // ZN9177W
    CRomSizeDlg size(nullptr, sizes, 0);
    EXPECT_EQ(size.Selection, 2);
    EXPECT_TRUE(size.Button(2)->GetValue());
    EXPECT_FALSE(size.Button(0)->IsEnabled());
    size.Choose(0);
    EXPECT_EQ(size.Selection, 2);
    size.Choose(7);
    EXPECT_EQ(size.Selection, 7);
    EXPECT_FALSE(size.Button(2)->GetValue());
    Snap(&size, "romf_rom_size");

    hq::NoiseReductionForm form;
    form.Frequency = 5;
    CNoiseReductionDlg noise(nullptr, form, &prompt_);
    EXPECT_EQ(noise.GetTitle(), "Granular Noise Reduction");
    EXPECT_EQ(noise.frequency->GetValue(), "5");
    EXPECT_EQ(noise.level->GetValue(), "1.0");
    Snap(&noise, "romf_noise_reduction");
    noise.level->ChangeValue("100.5");
    EXPECT_FALSE(noise.Accept());
    EXPECT_EQ(prompt_.Last(), "Illegal 'Level' value error.");
    noise.OnEnable(false);
    EXPECT_FALSE(noise.frequency->IsEnabled());
    EXPECT_FALSE(noise.global->IsEnabled());
    EXPECT_TRUE(noise.Accept());
    EXPECT_EQ(noise.form.Enabled, 0);

    // Asked for one voice: its name in the caption, only the two values.
    hq::NoiseReductionForm one;
    one.PerVoice = 1;
    one.VoiceName = "alpha";
    one.Frequency = 9;
    one.LevelPercent = 2.0;
    CNoiseReductionDlg voice(nullptr, one, &prompt_);
    EXPECT_EQ(voice.GetTitle(), "---<alpha>---");
    EXPECT_FALSE(voice.enable->IsEnabled());
    EXPECT_FALSE(voice.global->IsEnabled());
    EXPECT_TRUE(voice.frequency->IsEnabled());
    EXPECT_EQ(voice.level->GetValue(), "2.0");
    voice.frequency->ChangeValue("12");
    EXPECT_TRUE(voice.Accept());
    EXPECT_EQ(voice.form.Frequency, 12);
    Snap(&voice, "romf_noise_reduction_voice");

    hq::ui::CLongWorkDlg progress(nullptr, RomProgressLook());
    EXPECT_EQ(progress.GetTitle(), "Create ROM File(s)");
    EXPECT_EQ(progress.GetId(), 145);
    EXPECT_EQ(progress.firstLine->GetId(), 1071);
    EXPECT_EQ(progress.bar->GetId(), 1072);
    progress.ShowProgress({"Intermediate File creating !!!", 4, 2});
    EXPECT_EQ(progress.firstLine->GetLabel(), "Intermediate File creating !!!");
    EXPECT_EQ(progress.bar->GetValue(), progress.bar->GetRange() / 2);
    Snap(&progress, "romf_progress");
    progress.Hide();

    CInformationDlg info(nullptr, "Target Device : KVK3317\r\n\r\nMax. Data Size    : Unlimited\r\n\r\n");
    EXPECT_TRUE(info.edit->GetFont().IsFixedWidth());
    EXPECT_EQ(info.edit->GetValue(), "Target Device : KVK3317\n\nMax. Data Size    : Unlimited\n\n");
    Snap(&info, "romf_information");
    CAboutDlg about(nullptr);
    EXPECT_EQ(about.GetTitle(), "About Hq7Romf");
    Snap(&about, "romf_about");
}


// ---- keys as a user types them: every key of the accelerator table reaches
// its command through the window's real key path, ahead of the menu bar's
// mnemonics and the view's own keys; Enter and Escape in every dialog.

using namespace hq::ui::test;
using namespace hq::ui::test::modifiers;
using namespace romf;

TEST_F(RomfWindow, EveryKeyOfTheTableReachesItsCommand) {
    // The accelerator table of the ROM file editor, key by key.
    const std::vector<KeyCommand> table = {
        {{C, 'N'}, ID_FILE_NEW},
        {{C, 'O'}, ID_FILE_OPEN},
        {{C, 'S'}, ID_FILE_SAVE},
        {{A, 'A'}, ID_FILE_SAVE_AS},
        {{A, WXK_F4}, ID_APP_EXIT},
        {{C, 'Z'}, ID_EDIT_UNDO},
        {{C, 'X'}, ID_EDIT_CUT},
        {{C, 'C'}, ID_EDIT_COPY},
        {{C, 'V'}, ID_EDIT_PASTE},
        {{C, 'D'}, ID_EDIT_DELETE},
        {{C, 'A'}, ID_EDIT_SELECT_ALL},
        {{C | A, 'A'}, ID_EDIT_CLEAR_ALL},
        {{C, 'R'}, ID_EDIT_REGISTER},
        {{C, 'J'}, ID_EDIT_JOINING},
        {{A, 'J'}, ID_EDIT_PARTITION},
        {{C | S, 'S'}, ID_EDIT_INSERT_SILENCE},
        {{A | S, 'S'}, ID_EDIT_ADD_SILENCE},
        {{C | S, 'B'}, ID_EDIT_INSERT_BEEP},
        {{A | S, 'B'}, ID_EDIT_ADD_BEEP},
        {{C, 'I'}, ID_EDIT_INSERT_BLANK_LINE},
        {{C, 'K'}, ID_EDIT_REMOVE_BLANK_LINE},
        {{C, WXK_NUMPAD_ADD}, ID_EDIT_ADD_USER_NO},
        {{A, WXK_NUMPAD_ADD}, ID_EDIT_ADD_PHRASE_NO},
        {{C, 'Q'}, ID_OPERATION_CALL_EDITOR},
        {{A, 'D'}, ID_OPTIONS_DEVICE},
        {{A, 'S'}, ID_OPTIONS_SETUP},
        {{C | A, 'I'}, ID_VIEW_INFORMATION},
        {{0, WXK_F1}, ID_OPERATION_PLAY},
        {{0, WXK_F4}, ID_OPERATION_STOP},
        {{0, WXK_F8}, ID_CREATE_ROM_FILE},
        {{0, WXK_F12}, ID_CREATE_CONTROL_ROM},
        {{0, WXK_F9}, ID_VIEW_SORT},
        {{A, WXK_UP}, ID_VIEW_SCROLL_UP},
        {{A, WXK_DOWN}, ID_VIEW_SCROLL_DOWN},
    };
    CRomfMainFrame* frame = NewFrame();
    ExpectKeysReachCommands(frame, frame->View(), table);
    frame->Destroy();
    Flush();
}

TEST_F(RomfWindow, KeysRunTheirCommands) {
    CRomfMainFrame* frame = NewFrame();
    const std::string path = folder_ / "keys.rmf";
    WriteWorksheetFile(path, folder_ / "alpha.pcm");
    ASSERT_TRUE(frame->OpenFile(path));
    ASSERT_TRUE(Focus(frame, frame->View()));
    const auto& lines = frame->Document().Doc().Lines;
    Type({C, 'A'});
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.selected != 0; }));
    Type({C | A, 'A'});
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.selected != 0; }));
    Type({A, WXK_DOWN});
    EXPECT_EQ(frame->View()->GetViewStart().y, 1);
    Type({A, WXK_UP});
    EXPECT_EQ(frame->View()->GetViewStart().y, 0);
    // Alt+D is Device, Alt+S Setup (not the menus of those letters): their
    // dialogs open, and Escape leaves them.
    ExpectKeyOpensDialog({A, 'D'}, "Select Device");
    ExpectKeyOpensDialog({A, 'S'}, "Setup");
    frame->Document().Doc().Lines[0].selected = 0;
    frame->Destroy();
    Flush();
}

TEST_F(RomfWindow, EnterAndEscapeInEveryDialog) {
    wxFrame* frame = ShowOwnerFrame("Hq7Romf");
    hq::RegisterDialogData reg;
    reg.RomFamily = 1;
    reg.AdpcmSet = 3;
    reg.MaxPhrase = 112;
    reg.FirstNumber = 1;
    reg.Phrase = 1;
    reg.Path = folder_ / "alpha.pcm";
    reg.Name = "alpha";
    reg.Fs = 8000;
    reg.Samples = 800;
    reg.Method = 5;
    hq::SetupValues setup;
    for (int k = 0; k < static_cast<int>(hq::kDisplayColumnCount); ++k)
        setup.dispInfo[static_cast<std::size_t>(k)] = {1, 10 * (k + 1), k + 1};
    std::array<bool, hq::kRomSizeCount> sizes{};
    sizes.fill(true);
    const std::vector<DialogCase> cases = {
        {"Register", [&](wxWindow* p) { return new CRegisterDlg(p, reg, {}, &prompt_); }},
        {"Add User No.", [](wxWindow* p) { return new CAddNoDlg(p, hq::AddNoData{}); }},
        {"Input User Address", [&](wxWindow* p) { return new CInputNoDlg(p, hq::InputNoData{0, 0, 0x400, 1, 5}, &prompt_); }},
        {"Input Phrase No.", [&](wxWindow* p) { return new CInputNoDlg(p, hq::InputNoData{1, 0, 0x400, 1, 5}, &prompt_); }},
        {"Insert Silence", [&](wxWindow* p) {
             hq::SilenceDialogData d;
             d.RomFamily = 8;
             d.SilenceUnitMs = 16.384;
             d.Code = 6;
             return new CSilenceLineDlg(p, d, &prompt_);
         }},
        {"Insert Beep", [&](wxWindow* p) {
             hq::BeepDialogData d;
             d.RomFamily = 8;
             d.SilenceUnitMs = 16.384;
             d.Code = 6;
             return new CBeepLineDlg(p, d, &prompt_);
         }},
        {"Granular Noise Reduction", [&](wxWindow* p) { return new CNoiseReductionDlg(p, hq::NoiseReductionForm{}, &prompt_); }},
        {"Select Device", [&](wxWindow* p) {
             return new CSelectDeviceDlg(p, {hq::FindDeviceIndex("3317"), 3, 1, 0, "256", "128"}, &prompt_);
         }},
        {"Setup", [&](wxWindow* p) { return new CSetupSheet(p, setup, &prompt_); }},
        {"ROM Size", [&](wxWindow* p) { return new CRomSizeDlg(p, sizes, 0); }},
        {"Information", [](wxWindow* p) { return new CInformationDlg(p, "KVK3317"); }},
        {"About Hq7Romf", [](wxWindow* p) { return new CAboutDlg(p); }},
    };
    ExpectEnterAndEscape(frame, cases);
    // The keyboard starts on the first control that takes input (by its
    // control id): a field, a list, or the checked button of a radio group.
    hq::ui::test::ExpectKeyboardStartsOn(frame, cases,
                                         {{"Register", 1042},
                                          {"Add User No.", 1056},
                                          {"Input User Address", 1044},
                                          {"Insert Silence", 1004},
                                          {"Insert Beep", 1083},
                                          {"Granular Noise Reduction", 1079},
                                          {"Select Device", 1000},
                                          {"Setup", 1002},
                                          {"ROM Size", 1061},
                                          {"Information", wxID_OK},
                                          {"About Hq7Romf", wxID_OK}});
    EXPECT_TRUE(prompt_.messages.empty()) << prompt_.Last();
    frame->Destroy();
    Flush();
}

// A keyboard user chooses a size: the dialog opens on the checked size and
// Down moves to the next one.
TEST_F(RomfWindow, ArrowsChooseTheRomSize) {
    wxFrame* frame = ShowOwnerFrame("Hq7Romf");
    std::array<bool, hq::kRomSizeCount> sizes{};
    sizes.fill(true);
    auto* dialog = new CRomSizeDlg(frame, sizes, 2);
    EXPECT_EQ(ChooseWithArrow(dialog, frame, WXK_DOWN), dialog->Button(3));
    EXPECT_EQ(dialog->Selection, 3);
    dialog->Destroy();
    frame->Destroy();
    Flush();
}

// The Information window opens at its first line, also when its text is
// longer than the window.
TEST_F(RomfWindow, InformationOpensAtItsFirstLine) {
    wxFrame* frame = ShowOwnerFrame("Hq7Romf");
    ASSERT_TRUE(Focus(frame));
    std::string text = "Target Device : KVK3317\r\n\r\n";
    for (int i = 0; i < 80; ++i) text += "Phrase " + std::to_string(i) + " : 1.000 sec\r\n";
    auto* dialog = new CInformationDlg(frame, text);
    long row = -1;
    TypeIntoModal keys({{0, WXK_RETURN}}, [&](wxDialog& d) {
        // Up on the screen, with the keyboard, and laid out.
        EXPECT_TRUE(hq::ui::test::PumpUntil([&] { return HasFocusIn(&d); }));
        EXPECT_TRUE(hq::ui::test::WaitUntilPlaced(&d));
        long column = 0;
        dialog->edit->HitTest(wxPoint(4, 4), &column, &row);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_FALSE(keys.TimedOut());
    EXPECT_EQ(row, 0);
    dialog->Destroy();
    frame->Destroy();
    Flush();
}

}  // namespace

