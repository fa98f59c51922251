// The composite program's editing commands from its menus, under xvfb on
// the emulated unit: register voice files on cells and save the worksheet,
// copy and paste cells through the system clipboard, Register All with its
// processing dialog and Undo.  With HQ_TEST_PICTURES set, the main window is
// also saved as a screenshot there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "CompBatchDlgs.h"
#include "hq/QuvoFile.h"

#include "CompFrame.h"
#include "CompIds.h"
#include "ProgressShot.h"
#include "WxTestEnv.h"
#include "hq/EmulatedUnit.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/ui/Profile.h"

namespace {

namespace fs = std::filesystem;
using hq::ui::AnswerChoosers;
using hq::ui::test::ChooserAnswers;
using hq::ui::test::Flush;
using hq::ui::test::Shot;
using Paths = std::vector<std::string>;

const auto* const env = testing::AddGlobalTestEnvironment(new hq::ui::test::WxEnvironment);

// Client point inside the cell of column x, row y (first column and row shown).
wxPoint CellPoint(int x, int y) { return {82 + 81 * x + 10, 22 + 21 * y + 5}; }

// The modal dialog that is open now, if any.
template <typename T>
T* OpenDialog() {
    // Scans the top-level windows for a modal dialog of type T. The first match is returned, or
    // null when none is open.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<T*>(w); d && d->IsModal()) return d;
    return nullptr;
}

void Press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    // Checkbox ids get a checkbox event with the box ticked first; every other id gets a button
    // event. The event is processed at once, so the dialog's handler runs before Press returns.
    wxCommandEvent event(id == IDC_SIL_FRONT_CHECK || id == IDC_SIL_REAR_CHECK ? wxEVT_CHECKBOX : wxEVT_BUTTON, id);
    event.SetEventObject(button);
    if (auto* box = dynamic_cast<wxCheckBox*>(button)) {
        box->SetValue(true);
        event.SetInt(1);
    }
    button->GetEventHandler()->ProcessEvent(event);
}

std::int16_t FirstSample(const std::string& path, std::uint32_t* count = nullptr) {
    hq::CQuvoFile f;
    std::vector<std::int16_t> s(4096);
    // Reads up to 4096 samples with the voice file reader and expects result 1. It returns the
    // first sample and, on request, the file's sample count.
    EXPECT_EQ(f.Read(path, s.data(), nullptr, 4096), 1);
    if (count) *count = f.sampleCount;
    return s[0];
}

class CompRegisterWindow : public testing::Test {
protected:
    void SetUp() override {
        folder = hq::ui::test::WxEnvironment::Folder() / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder / "voices");
        std::ofstream(folder / "RecPlay.bin", std::ios::binary) << std::string(4096, '\x3C');
        hq::ui::InitProfile("Hq7Comp");
        // A worksheet with one cell.
        std::array<hq::PageHeader, 8> headers{};
        std::vector<hq::CompCell> cells(7200);
        // The one cell is written at index 0 and counted by setting page 1's first column count to
        // 1 by hand.
        hq::CompCell& c = cells[0];
        c.path = hq::test::WriteWav((folder / "hello.wav").string(), std::vector<std::int16_t>(800, 100));
        c.name = "hello";
        c.fs = 8000;
        c.samples = 800;
        headers[0].counts[0] = 1;
        worksheet = (folder / "greeting.cmb").string();
        ASSERT_EQ(hq::WriteCmbFile(worksheet, headers, cells), hq::CmbWriteResult::Ok);
        // b.pcm holds 300 samples of 5; A.wav holds 200 samples at 16000 Hz. The tests register
        // both files from the voices folder.
        b = hq::test::WritePcm((folder / "voices" / "b.pcm").string(), std::vector<std::int16_t>(300, 5));
        a = hq::test::WriteWav((folder / "voices" / "A.wav").string(), std::vector<std::int16_t>(200, 7), {}, 16000);

        unit = std::make_shared<hq::EmulatedUnit>();
        frame = new CCompFrame(folder / "RecPlay.bin", unit);
        frame->Show();
        Flush();
        // The frame is initialized before the worksheet is opened from the shell, in the same
        // order as the keys tests.
        ASSERT_TRUE(frame->InitialUpdate());
        ASSERT_TRUE(frame->OpenFromShell(worksheet));
        Flush();
    }
    void TearDown() override {
        // The frame is null when SetUp stopped before creating it. Clearing the modified flag lets
        // Close(true) end the frame without any save step.
        if (frame) {
            frame->Doc().SetModified(false);
            frame->Close(true);
            Flush();
        }
    }

    void Click(int x, int y, bool ctrl = false) {
        const wxPoint p = CellPoint(x, y);
        // The press goes straight to the view at the cell's client point, with the ctrl flag
        // passed as given.
        frame->View().LeftDown(p.x, p.y, ctrl, false);
        Flush();
    }

    fs::path folder;
    std::string worksheet, a, b;
    std::shared_ptr<hq::EmulatedUnit> unit;
    CCompFrame* frame = nullptr;
};

TEST_F(CompRegisterWindow, RegisterFilesOnCellsAndSave) {
    hq::CHq7CompDoc& doc = frame->Doc();
    std::vector<std::string> titles;
    // Every file chooser is answered with b, then a, and its title is recorded.
    ChooserAnswers files([&](const std::string& title) -> std::optional<Paths> {
        titles.push_back(title);
        return Paths{b, a};
    });
    // An empty cell far down column 3: the files go to the column's top.
    Click(2, 6);
    ASSERT_TRUE(frame->IsEnabled(ID_COMP_REGISTER));
    frame->RunCommand(ID_COMP_REGISTER);
    Flush();
    // The title names X = 3, Y = 1: the files go to the column's top, not to row 7 where the click
    // was.
    EXPECT_EQ(titles, (std::vector<std::string>{"Register to [ Page = 1 : X = 3 : Y = 1 ]"}));
    ASSERT_EQ(doc.Count(0, 2), 2);
    // The files land in the order A, b, not in the chooser's order b, a.
    EXPECT_EQ(doc.Cell(0, 2, 0).name, "A");
    EXPECT_EQ(doc.Cell(0, 2, 0).fs, 16000);
    EXPECT_EQ(doc.Cell(0, 2, 1).name, "b");
    EXPECT_EQ(doc.Cell(0, 2, 1).samples, 300);
    // After registering, the selection moves to the cell after the last registered one, row 2.
    EXPECT_EQ(doc.Cell(0, 2, 2).selected, 1);
    EXPECT_TRUE(doc.IsModified());
    // The Undo item's label names the last command, along with its key.
    EXPECT_EQ(frame->GetMenuBar()->GetLabel(wxID_UNDO), "Undo [Register]\tCtrl+Z");
    Shot("comp_registered");

    // A double click on the first cell registers before it.
    AnswerChoosers([&](const std::string&) -> std::optional<Paths> { return Paths{b}; });
    Click(0, 0);
    const wxPoint p = CellPoint(0, 0);
    // With cell 0 selected, a double click there inserts b before "hello", which moves down to row
    // 1.
    frame->View().LeftDoubleClick(p.x, p.y);
    Flush();
    ASSERT_EQ(doc.Count(0, 0), 2);
    EXPECT_EQ(doc.Cell(0, 0, 0).name, "b");
    EXPECT_EQ(doc.Cell(0, 0, 1).name, "hello");

    frame->RunCommand(wxID_SAVE);
    Flush();
    EXPECT_FALSE(doc.IsModified());
    hq::CmbContents saved;
    ASSERT_EQ(hq::ReadCmbFile(worksheet, saved), hq::CmbReadResult::Ok);
    // Saving writes a count of 2 for columns 1 and 3 of page 1, with the paths stored row by row.
    EXPECT_EQ(saved.headers[0].counts[0], 2);
    EXPECT_EQ(saved.headers[0].counts[2], 2);
    EXPECT_EQ(saved.cells[hq::CompCellIndex(0, 2, 0)].path, a);
    EXPECT_EQ(saved.cells[hq::CompCellIndex(0, 2, 1)].path, b);
    EXPECT_EQ(saved.cells[hq::CompCellIndex(0, 0, 0)].path, b);
}

TEST_F(CompRegisterWindow, CopyPasteThroughTheClipboardAndUndo) {
    hq::CHq7CompDoc& doc = frame->Doc();
    // The window tests have the display, and with it the clipboard, to
    // themselves one at a time: what Copy put there is what Paste finds.
    Click(0, 0);
    frame->RunCommand(wxID_COPY);
    Flush();
    // The cell is clicked again before Paste, so the paste goes to column 1 with cell 0 selected.
    Click(0, 0);
    ASSERT_TRUE(frame->IsEnabled(wxID_PASTE));
    frame->RunCommand(wxID_PASTE);
    Flush();
    ASSERT_EQ(doc.Count(0, 0), 2);
    EXPECT_EQ(doc.Cell(0, 0, 0).name, "hello");
    EXPECT_EQ(doc.Cell(0, 0, 0).selected, 1);  // pasted cells come selected
    EXPECT_EQ(doc.Cell(0, 0, 1).selected, 0);
    // Delete removes the selected, pasted cell. The first Undo brings it back, and the second
    // undoes the paste, leaving one cell and the document still modified.
    frame->RunCommand(ID_COMP_DELETE);
    EXPECT_EQ(doc.Count(0, 0), 1);
    frame->RunCommand(wxID_UNDO);
    EXPECT_EQ(doc.Count(0, 0), 2);
    frame->RunCommand(wxID_UNDO);
    EXPECT_EQ(doc.Count(0, 0), 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CompRegisterWindow, RegisterAllFillsANewWorksheetAndUndoBringsTheOldOneBack) {
    hq::CHq7CompDoc& doc = frame->Doc();
    std::optional<int> processingShown;
    ChooserAnswers voices([&](const std::string& title) -> std::optional<Paths> {
        // Register All asks for a folder; the answer is the voices folder with A.wav and b.pcm.
        EXPECT_EQ(title, "Select Voice Files Folder.");
        return Paths{(folder / "voices").string()};
    });
    frame->RunCommand(ID_COMP_REGISTER_ALL);
    Flush();
    ASSERT_EQ(doc.Count(0, 0), 2);
    EXPECT_EQ(doc.Cell(0, 0, 0).name, "A");
    EXPECT_EQ(doc.Cell(0, 0, 1).name, "b");
    // The old worksheet is replaced by a new, untitled one filled from the folder in the order A,
    // b.
    EXPECT_TRUE(frame->GetTitle().StartsWith("Untitled.CMB"));
    EXPECT_TRUE(frame->wxFrame::IsEnabled());  // the processing dialog is gone
    Shot("comp_register_all");
    frame->RunCommand(wxID_UNDO);
    // Undo brings back the old worksheet with its single "hello" cell.
    ASSERT_EQ(doc.Count(0, 0), 1);
    EXPECT_EQ(doc.Cell(0, 0, 0).name, "hello");
}

TEST_F(CompRegisterWindow, ProcessingIsPaintedWhileRegisterAllRunsOverManyFiles) {
    // A folder that fills every cell: long enough work for a picture of
    // the progress window while it runs.
    const fs::path many = folder / "many";
    fs::create_directories(many);
    // One 4000-sample file is copied until there is one file per cell of the worksheet,
    // kCompCellCount in all.
    const fs::path first = hq::test::WritePcm((many / "v0.pcm").string(), std::vector<std::int16_t>(4000, 5));
    for (int i = 1; i < hq::kCompCellCount; ++i) fs::copy_file(first, many / ("v" + std::to_string(i) + ".pcm"));
    hq::CHq7CompDoc& doc = frame->Doc();
    doc.SetModified(false);
    const ChooserAnswers voices({many.string()});
    hq::ui::test::ProgressShot shot("comp_register_all_progress", {std::chrono::milliseconds(60)});
    frame->RunCommand(ID_COMP_REGISTER_ALL);
    shot.Check();
    EXPECT_EQ(shot.Title(), "Processing...");
    // The last page's last column holds 30 voices, so the files reached the final cell.
    EXPECT_EQ(doc.Count(7, 29), 30);
    EXPECT_TRUE(frame->wxFrame::IsEnabled());
    EXPECT_EQ(hq::ui::LongWork::ShownWindow(), nullptr);
}

TEST_F(CompRegisterWindow, AmplitudeAndInsertSilenceFromTheMenus) {
    hq::CHq7CompDoc& doc = frame->Doc();
    // Registering b on column 2 gives a cell whose file the batch commands change in place.
    const ChooserAnswers files({b});
    Click(1, 0);
    frame->RunCommand(ID_COMP_REGISTER);
    // Column 2 is selected again before the batch commands, which the command's enabled state is
    // checked against.
    Click(1, 0);
    ASSERT_TRUE(frame->IsEnabled(ID_COMP_AMPLITUDE));

    // The driver is queued before RunCommand; it runs inside the dialog's modal loop and presses
    // OK there.
    frame->CallAfter([&] {
        auto* dialog = OpenDialog<CAmplitudeAllDlg>();
        ASSERT_NE(dialog, nullptr);
        dynamic_cast<wxTextCtrl*>(dialog->FindWindow(IDC_AMP_RATIO))->ChangeValue("300");
        Shot("comp_amplitude_over_frame");
        Press(dialog, wxID_OK);
    });
    frame->RunCommand(ID_COMP_AMPLITUDE);
    // A ratio of 300 turns each sample of 5 into 15, which is 5 × 300 / 100.
    EXPECT_EQ(FirstSample(b), 15);

    frame->CallAfter([&] {
        auto* dialog = OpenDialog<CInsertSilenceAllDlg>();
        ASSERT_NE(dialog, nullptr);
        // The front box is ticked first, so its time field takes the 10 that follows.
        Press(dialog, IDC_SIL_FRONT_CHECK);
        dynamic_cast<wxTextCtrl*>(dialog->FindWindow(IDC_SIL_FRONT_TIME))->ChangeValue("10");
        Press(dialog, wxID_OK);
    });
    frame->RunCommand(ID_COMP_INSERT_SILENCE);
    std::uint32_t count = 0;
    EXPECT_EQ(FirstSample(b, &count), 0);
    EXPECT_EQ(count, 380u);  // 80 samples of silence at 8000 Hz before 300
    // The cell's sample count is updated to match the file as well.
    EXPECT_EQ(doc.Cell(0, 1, 0).samples, 380);
}

}  // namespace
