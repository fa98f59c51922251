// The composite document: file commands, relocation of moved voice files
// and the selection bookkeeping.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "CompTestSupport.h"
#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/NoFreeDescriptor.h"
#include "hq/NonRegularFiles.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/comp/CmbFile.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompMessages.h"

using namespace hq;
namespace fs = std::filesystem;

namespace {

class CompDocTest : public ::testing::Test {
protected:
    // The variable is set before the document is built and removed only after the document is
    // destroyed in TearDown, so the document sees it for its whole life.
    void SetUp() override {
        setenv("HQ_USER_DIR", (dir.Path() / "user").c_str(), 1);
        doc = std::make_unique<CHq7CompDoc>(prompt, &settings);
        doc->SetChooser(&chooser);
        doc->SetPicker(&picker);
    }
    void TearDown() override {
        doc.reset();
        unsetenv("HQ_USER_DIR");
    }

    // Puts a file into the next free row of a column.
    void Put(int page, int column, const std::string& path, int selected = 0) {
        // count is a reference into the page header, so count++ both picks the next free row and
        // raises the column's count.
        auto& count = doc->pageHeaders[page].counts[column];
        CompCell& c = doc->Cell(page, column, count++);
        c.path = path;
        c.name = StemOf(path);
        VoiceInfo info;
        // If the voice file can't be read, the cell keeps its rate, length and stereo values, and
        // only the path, name and mark are set.
        if (ReadVoiceInfo(path, info) == VoiceInfoResult::Ok) {
            c.fs = info.fs;
            c.samples = info.samples;
            c.stereo = info.stereo;
        }
        c.selected = selected;
    }

    // "good.cmb" with one selected voice in column 4 of page 1, saved and
    // opened again; its path.
    std::string OpenGoodWorksheet() {
        // a is a 100-sample WAV, placed selected in column index 3 of page 0.
        const std::string a = test::WriteWav(dir / "a.wav", std::vector<int16_t>(100, 1));
        Put(0, 3, a, 1);
        // Writing and then opening the same file gives the document a title and an unmodified
        // state to compare against.
        const std::string good = dir / "good.cmb";
        EXPECT_TRUE(doc->WriteWorksheet(good));
        EXPECT_TRUE(doc->OpenDocument(good));
        return good;
    }

    test::TestFolder dir{"hq_compdoc_"};
    RecordingPrompt prompt;
    comptest::MapSettings settings;
    comptest::ScriptChooser chooser;
    comptest::ScriptPicker picker;
    std::unique_ptr<CHq7CompDoc> doc;
};

}  // namespace

TEST_F(CompDocTest, SavedWorksheetOpensAgainWithItsCells) {
    const std::string a = test::WriteWav(dir / "a.wav", std::vector<int16_t>(3000, 7), {}, 8000);
    const std::string b = test::WritePcm(dir / "b.pcm", std::vector<int16_t>(500, 1), std::vector<int16_t>(500, 2), 16000);
    // Three cells: a selected WAV and a stereo 16 kHz PCM in column 0 of page 0, and the WAV again
    // in the last column of page 5.
    Put(0, 0, a, 1);
    Put(0, 0, b);
    Put(5, 29, a);
    doc->SetModified();
    const std::string path = dir / "one.cmb";
    chooser.answers = {path};
    ASSERT_TRUE(doc->OnFileSave());  // untitled: goes through Save As
    EXPECT_EQ(chooser.titles, std::vector<std::string>{comp::kSaveAsTitle});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->Title(), "one.cmb");
    EXPECT_EQ(fs::file_size(path), kCmbCurrentSize);
    // The Save As folder is remembered with a trailing slash.
    EXPECT_EQ(doc->lastFolder1, dir.Path().string() + "/");

    // New empties the document and names it Untitled.CMB.
    ASSERT_TRUE(doc->OnFileNew());
    EXPECT_EQ(doc->Title(), "Untitled.CMB");
    EXPECT_EQ(doc->Count(0, 0), 0);
    ASSERT_TRUE(doc->OpenDocument(path));
    EXPECT_TRUE(prompt.messages.empty()) << prompt.Last();
    EXPECT_EQ(doc->Title(), "one.cmb");
    EXPECT_EQ(doc->Count(0, 0), 2);
    EXPECT_EQ(doc->Cell(0, 0, 1).path, b);
    EXPECT_EQ(doc->Cell(0, 0, 1).stereo, 1);
    EXPECT_EQ(doc->Cell(0, 0, 1).fs, 16000);
    EXPECT_EQ(doc->Cell(5, 29, 0).path, a);
    EXPECT_EQ(doc->anyRegistered, 1);
    EXPECT_EQ(doc->view.anySelectedRegistered, 1);
    // Only the selected WAV on page 0 counts, so selectedSamples is its 3000 samples.
    EXPECT_EQ(doc->selectedSamples, 3000);
    // Save now writes under the name without asking.
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_EQ(chooser.titles.size(), 1u);
    // Undo of the Open brings back the empty document.
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->Count(0, 0), 0);
}

TEST_F(CompDocTest, BadWorksheetsLeaveTheDocumentAsItWas) {
    const std::string good = OpenGoodWorksheet();
    Bytes bytes;
    ASSERT_TRUE(ReadWholeFile(good, bytes));
    // 80 bytes: a current header with no records after it.
    const Bytes truncated(bytes.begin(), bytes.begin() + 80);
    ASSERT_TRUE(WriteFileAtomic(dir / "short.cmb", truncated));
    Bytes oversized = bytes;
    // Byte 8 + 2 × 3 is the count of column index 3 on page 0, which the message names as page 1,
    // column 4.
    PutU16(&oversized[8 + 2 * 3], 31);
    ASSERT_TRUE(WriteFileAtomic(dir / "count.cmb", oversized));
    // A current file whose version word names an older layout.
    for (std::uint16_t version : {3, 4}) {
        Bytes mislabelled = bytes;
        PutU16(&mislabelled[0], version);
        ASSERT_TRUE(WriteFileAtomic(dir / ("version" + std::to_string(version) + ".cmb"), mislabelled));
    }

    // More bad files: one cut at 100 bytes, one of zeros at the full current size, and a symbolic
    // link that points at itself.
    ASSERT_TRUE(WriteFileAtomic(dir / "cut.cmb", Bytes(bytes.begin(), bytes.begin() + 100)));
    ASSERT_TRUE(WriteFileAtomic(dir / "sparse.cmb", Bytes{}));
    fs::resize_file(dir / "sparse.cmb", kCmbCurrentSize);
    fs::create_symlink("loop.cmb", dir / "loop.cmb");

    // Cells, headers and undo count are captured once, so every refused open is checked against
    // the same good worksheet.
    const std::vector<CompCell> before = doc->cells;
    const auto headersBefore = doc->pageHeaders;
    const int undoBefore = doc->undo.Count();
    struct Case {
        std::string path;
        const char* message;
    };
    // Each message names the worksheet and why it cannot be opened.
    for (const Case& c :
         {Case{dir / "short.cmb", "Invalidate worksheet file.\n@\nIt is cut short: 80 of the 2448640 bytes of a "
                                  "worksheet of version 5 are in the file."},
          Case{dir / "cut.cmb", "Invalidate worksheet file.\n@\nIt is cut short: 100 of the 2448640 bytes of a "
                                "worksheet of version 5 are in the file."},
          Case{dir / "count.cmb", "Invalidate worksheet file.\n@\nPage 1 counts 31 rows in column 4; a column has "
                                  "at most 30."},
          Case{dir / "version3.cmb", "Invalidate worksheet file.\n@\nIts first page header gives version 3, whose "
                                     "worksheet has 122480 bytes; the file has 2448640."},
          Case{dir / "version4.cmb", "Invalidate worksheet file.\n@\nIts first page header gives version 4, whose "
                                     "worksheet has 979840 bytes; the file has 2448640."},
          Case{dir / "sparse.cmb", "Invalidate worksheet file.\n@\nIts first page header gives version 0, whose "
                                   "worksheet has 122480 bytes; the file has 2448640."},
          Case{dir / "none.cmb", "File Open Error.\n@\nThe file does not exist."},
          Case{dir / "loop.cmb", "File Open Error.\n@\nThe path runs into a loop of symbolic links."}}) {
        prompt.messages.clear();
        EXPECT_FALSE(doc->OpenDocument(c.path));
        std::string message = c.message;
        // The case's full path replaces the single '@' in its expected text.
        message.replace(message.find('@'), 1, c.path);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{message}) << c.path;
        EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
        EXPECT_EQ(doc->cells, before) << c.path;
        EXPECT_EQ(doc->pageHeaders, headersBefore) << c.path;
        // A refused open pushes nothing onto the undo list.
        EXPECT_EQ(doc->undo.Count(), undoBefore) << c.path;
        EXPECT_EQ(doc->Title(), "good.cmb");
        EXPECT_EQ(doc->Count(0, 3), 1);
    }
}

TEST_F(CompDocTest, OldLayoutIsSavedInTheCurrentOne) {
    const std::string a = test::WriteWav(dir / "a.wav", std::vector<int16_t>(100, 1), std::vector<int16_t>(100, 1));
    Bytes file(80, 0);
    // A version 3 header with one row counted in column 0 of page 0, followed by that row's old
    // 136-byte record.
    PutU16(&file[0], 3);
    PutU16(&file[8], 1);
    Bytes record(136, 0);
    std::copy(a.begin(), a.end(), record.begin());
    record[100] = 'a';
    PutU16(&record[120], 8000);
    PutI32(&record[124], 100);
    file.insert(file.end(), record.begin(), record.end());
    // The file is padded to the old layout's full 122,480 bytes, and the stereo word is left zero.
    file.resize(122480, 0);
    ASSERT_TRUE(WriteFileAtomic(dir / "old.cmb", file));
    ASSERT_TRUE(doc->OpenDocument(dir / "old.cmb"));
    // Pages the old file lacks keep the default header, whose version is 4.
    EXPECT_EQ(doc->pageHeaders[1].version, 4);
    EXPECT_EQ(doc->Cell(0, 0, 0).stereo, 1);  // from the file's header
    // Save writes under the file's own name, in the current layout, with every header at version
    // 5.
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_EQ(fs::file_size(dir / "old.cmb"), kCmbCurrentSize);
    CmbContents back;
    ASSERT_EQ(ReadCmbFile(dir / "old.cmb", back), CmbReadResult::Ok);
    for (const PageHeader& h : back.headers) EXPECT_EQ(h.version, 5);
}

TEST_F(CompDocTest, ModifiedQuestionAndPlayingRefuseCommands) {
    doc->SetModified();
    // Answering No to the modified question cancels New, and later Exit as well.
    prompt.answers = {MsgAnswer::No};
    EXPECT_FALSE(doc->OnFileNew());
    EXPECT_EQ(prompt.Last(), comp::kModifiedContinue);
    EXPECT_EQ(prompt.messages.back().icon, MsgIcon::Exclamation);
    prompt.answers = {MsgAnswer::No};
    EXPECT_FALSE(doc->OnAppExit());
    // While playing, all four file commands refuse without showing any message.
    doc->playing = 1;
    const auto count = prompt.messages.size();
    EXPECT_FALSE(doc->OnFileNew());
    EXPECT_FALSE(doc->OnFileOpen());
    EXPECT_FALSE(doc->OnFileSave());
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_EQ(prompt.messages.size(), count);
    doc->playing = 0;
    // Save As cancelled writes nothing.
    chooser.answers = {std::nullopt};
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_TRUE(doc->IsModified());
    // A folder that cannot be written: the open error, nothing changes.
    EXPECT_FALSE(doc->WriteWorksheet(dir / "no/such/folder/x.cmb"));
    EXPECT_EQ(prompt.Last(), "File Open Error.\n" + (dir / "no/such/folder/x.cmb") + "\nThe folder does not exist.");
    EXPECT_TRUE(doc->IsModified());
    // A full disk: the write error names the worksheet and why.
    hq::SetWriteFaultHook([](const fs::path&, std::uint64_t, std::size_t) { return ENOSPC; });
    EXPECT_FALSE(doc->WriteWorksheet(dir / "full.cmb"));
    hq::SetWriteFaultHook(nullptr);
    EXPECT_EQ(prompt.Last(), "File Write Error.\n" + (dir / "full.cmb") + "\nThe disk is full.");
    // No partial file is left behind after the failed write.
    EXPECT_FALSE(fs::exists(dir / "full.cmb"));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(CompDocTest, MovedFilesAreRelocated) {
    fs::create_directories(dir.Path() / "old");
    fs::create_directories(dir.Path() / "new");
    const std::string oldA = dir / "old/a.wav";
    const std::string oldB = dir / "old/b.wav";
    test::WriteWav(oldA, std::vector<int16_t>(10, 1));
    test::WriteWav(oldB, std::vector<int16_t>(20, 1));
    // a is used in two cells and b in one, all of them selected.
    Put(0, 0, oldA, 1);
    Put(0, 0, oldB, 1);
    Put(2, 5, oldA, 1);
    ASSERT_TRUE(doc->WriteWorksheet(dir / "w.cmb"));
    // Both files move to "new"; a is also longer now.
    fs::remove(oldA);
    fs::remove(oldB);
    const std::string newA = test::WriteWav(dir / "new/a.wav", std::vector<int16_t>(30, 1), {}, 16000);
    const std::string newB = test::WriteWav(dir / "new/b.wav", std::vector<int16_t>(40, 1));
    // Only one answer is scripted, a's new path, so b must be found without a second question.
    picker.answers = {newA};
    ASSERT_TRUE(doc->OpenDocument(dir / "w.cmb"));
    // One question for a; b is found in the folder a was found in.
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{oldA + " isn't found !\nThe file does not exist."});
    EXPECT_EQ(picker.titles, std::vector<std::string>{"Change " + oldA + " to ..."});
    EXPECT_EQ(doc->Cell(0, 0, 0).path, newA);
    EXPECT_EQ(doc->Cell(0, 0, 0).selected, 0);  // the cell that asked
    // Rate and length are read again from the replacement files: 16000 Hz for a, 40 samples for b.
    EXPECT_EQ(doc->Cell(0, 0, 0).fs, 16000);
    EXPECT_EQ(doc->Cell(2, 5, 0).path, newA);
    EXPECT_EQ(doc->Cell(2, 5, 0).selected, 1);  // the others keep their marks
    EXPECT_EQ(doc->Cell(0, 0, 1).path, newB);
    EXPECT_EQ(doc->Cell(0, 0, 1).samples, 40);
    // The folder a was found in is recorded with a trailing slash.
    EXPECT_EQ(doc->relocationFolders, std::vector<std::string>{dir.Path().string() + "/new/"});
}

TEST_F(CompDocTest, CancelledReplacementRemovesEveryCellOfTheFile) {
    const std::string gone = dir / "gone.wav";
    const std::string keep = test::WriteWav(dir / "keep.wav", std::vector<int16_t>(10, 1));
    test::WriteWav(gone, std::vector<int16_t>(10, 1));
    // gone fills rows 0, 2 and 3 of column 4 on page 0 and row 0 of column 0 on page 3, while keep
    // fills rows 1 and 4.
    Put(0, 4, gone);
    Put(0, 4, keep);
    Put(0, 4, gone);
    Put(0, 4, gone);
    Put(0, 4, keep);
    Put(3, 0, gone);
    ASSERT_TRUE(doc->WriteWorksheet(dir / "w.cmb"));
    fs::remove(gone);
    // Cancelling the one question for gone removes all four of its cells, not only the one that
    // asked.
    picker.answers = {std::nullopt};
    ASSERT_TRUE(doc->OpenDocument(dir / "w.cmb"));
    EXPECT_EQ(picker.titles.size(), 1u);
    // The two keep cells move up into rows 0 and 1, the count drops from 5 to 2, and row 2 is left
    // default.
    EXPECT_EQ(doc->Count(0, 4), 2);
    EXPECT_EQ(doc->Cell(0, 4, 0).path, keep);
    EXPECT_EQ(doc->Cell(0, 4, 1).path, keep);
    EXPECT_EQ(doc->Cell(0, 4, 2), CompCell{});
    EXPECT_EQ(doc->Count(3, 0), 0);
    EXPECT_EQ(doc->Cell(3, 0, 0), CompCell{});
}

TEST_F(CompDocTest, SelectionTotalsCountEachFileOnce) {
    // a has 4000 samples in two channels at 8000 Hz, and tiny has 10 samples.
    const std::string a = test::WriteWav(dir / "a.wav", std::vector<int16_t>(4000, 1), std::vector<int16_t>(4000, 1), 8000);
    const std::string tiny = test::WriteWav(dir / "t.wav", std::vector<int16_t>(10, 1), {}, 8000);
    Put(0, 0, a, 1);
    Put(0, 2, a, 1);
    Put(0, 2, tiny, 1);
    Put(1, 0, tiny, 1);  // another page
    doc->ComputeSelectionTotals();
    // a counts once although it is in two cells, and the 10-sample file counts as 1024 samples.
    // The page 1 cell is not counted while page 0 is shown. Seconds are samples over the rate: 0.5
    // + 0.128.
    EXPECT_EQ(doc->selectedSamples, 4000 + 1024);
    EXPECT_DOUBLE_EQ(doc->selectedSeconds, 4000.0 / 8000 + 1024.0 / 8000);
    doc->UpdateFlags();
    EXPECT_EQ(doc->view.anySelected, 1);
    EXPECT_EQ(doc->view.anySelectedRegistered, 1);
    doc->view.page = 1;
    doc->ComputeSelectionTotals();
    // With page 1 shown, only the tiny cell there counts, again as 1024.
    EXPECT_EQ(doc->selectedSamples, 1024);
}

TEST_F(CompDocTest, AFifoADeviceOrAFolderIsRefusedAndTheOpenWorksheetStays) {
    OpenGoodWorksheet();
    const std::vector<CompCell> before = doc->cells;
    // Each odd file must give File Open Error as its first line and leave the good worksheet open.
    for (const auto& file : test::MakeNonRegularFiles(dir.Path() / "odd", "other.cmb")) {
        test::WithoutBlocking(file, [&] {
            prompt.messages.clear();
            EXPECT_FALSE(doc->OpenDocument(file.path.string())) << file.kind;
            EXPECT_EQ(prompt.FirstLines(), std::vector<std::string>{comp::kFileOpenError}) << file.kind;
            EXPECT_EQ(doc->cells, before) << file.kind;
            EXPECT_EQ(doc->Title(), "good.cmb") << file.kind;
        });
    }
}

// Out of memory while a worksheet is opened, wherever one request fails
// (reading the file, taking the cells in, looking at their voice files):
// "File Read Error." names the file and the system's reason, nothing
// escapes, and the open worksheet stays exactly as it was, with the map of
// its loaded samples, its view and its undo history.
TEST_F(CompDocTest, OutOfMemoryWhileAWorksheetOpensLeavesTheOpenOneAsItWas) {
    const std::string good = OpenGoodWorksheet();
    const std::string a = dir / "a.wav";
    // other.cmb holds a, a PCM file b and a missing file, so opening it reads voice files and
    // raises a question as well.
    const std::string b = test::WritePcm(dir / "b.pcm", std::vector<int16_t>(500, 1), {}, 16000);
    ASSERT_TRUE(doc->OnFileNew());
    Put(0, 0, a, 1);
    Put(2, 5, b);
    Put(7, 29, dir / "gone.wav");  // a voice file that is not there: its question comes up
    const std::string other = dir / "other.cmb";
    ASSERT_TRUE(doc->WriteWorksheet(other));
    ASSERT_TRUE(doc->OpenDocument(good));
    picker.answers.clear();

    // The requests made by one successful open set how many failure points are tried.
    const std::size_t start = test::AllocationCount();
    ASSERT_TRUE(doc->OpenDocument(other));
    const std::size_t requests = test::AllocationCount() - start;
    ASSERT_GT(requests, 20u);
    // The open worksheet has played: its voice's samples lie in the store.
    const auto openGood = [&] {
        ASSERT_TRUE(doc->OpenDocument(good));
        doc->Cell(0, 3, 0).bufferOffset = 0;
        doc->fillPosition = 1024;
        doc->view.page = 0;
        doc->view.firstColumn = 2;
    };
    openGood();
    // The copy is taken after openGood, so it includes the loaded offset and the view settings.
    const CompWorksheet before = *doc;

    std::size_t failures = 0, tried = 0;
    int undoCount = doc->undo.Count();
    // Up to 400 requests, every one is failed in turn. Above that the step is requests / 200, so
    // with 1000 requests every 5th one is failed.
    for (std::size_t n = 1; n <= requests; n += requests <= 400 ? 1 : requests / 200, ++tried) {
        SCOPED_TRACE(n);
        prompt.messages.clear();
        bool opened = false;
        {
            const auto failing = test::FailingAllocations::Nth(n);
            opened = doc->OpenDocument(other);
        }
        if (opened) {  // the request that failed was one the open can do without
            openGood();
            // The successful open and the reopen of good each push undo entries, so the expected
            // count is taken afresh.
            undoCount = doc->undo.Count();
            continue;
        }
        ++failures;
        EXPECT_EQ(prompt.Last(), "File Read Error.\n" + other + "\nThe system is out of memory.");
        // The whole worksheet must equal, field for field, the copy taken before the loop.
        EXPECT_TRUE(static_cast<const CompWorksheet&>(*doc) == before);
        EXPECT_EQ(doc->fillPosition, 1024);
        EXPECT_EQ(doc->Title(), "good.cmb");
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->undo.Count(), undoCount);
    }
    // More than half of the tried failure points must refuse the open.
    EXPECT_GT(failures, tried / 2);
}

// Out of memory once the worksheet is the document's, while its window is
// brought up to date: the worksheet stays open, the other steps are still
// taken, and the message says so, with the file and the system's reason
// (not a read error: the file was read whole).
TEST_F(CompDocTest, OutOfMemoryWhileAnOpenedWorksheetIsShownLeavesItOpen) {
    // Each window step is recorded by name, and the step named in failing throws bad_alloc
    // instead.
    struct Events : CompDocEvents {
        std::string failing;  // the step that runs out of memory
        std::vector<std::string> steps;
        // failing starts empty and no step has an empty name, so nothing throws until failing is
        // set.
        void Step(const std::string& step) {
            if (step == failing) throw std::bad_alloc();
            steps.push_back(step);
        }
        void ViewReset() override { Step("view"); }
        void TitleChanged(const std::string& title) override { Step("title " + title); }
        void AddRecentFile(const std::string& path) override { Step("recent " + path); }
        void Repaint() override { Step("repaint"); }
    };
    const std::string good = OpenGoodWorksheet();
    const CompWorksheet opened = *doc;
    const std::vector<std::string> all = {"view", "title good.cmb", "recent " + good, "repaint"};
    for (const std::string& failing : all) {
        SCOPED_TRACE(failing);
        Events events;
        doc->SetEvents(&events);
        // New runs before failing is set, and its steps are cleared, so only the open's steps are
        // recorded.
        ASSERT_TRUE(doc->OnFileNew());
        events.failing = failing;
        events.steps.clear();
        prompt.messages.clear();
        EXPECT_TRUE(doc->OpenDocument(good));
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Insufficient Memory Error.\n" + good +
                                                           "\nThe worksheet is open, but the window could not be "
                                                           "brought up to date with it.\nThe system is out of memory."});
        EXPECT_EQ(prompt.messages.back().icon, MsgIcon::Stop);
        std::vector<std::string> others = all;
        // Every step except the failing one must still run, in the order view, title, recent,
        // repaint.
        std::erase(others, failing);
        EXPECT_EQ(events.steps, others);
        EXPECT_TRUE(static_cast<const CompWorksheet&>(*doc) == opened);
        // The title stays good.cmb even when the title step is the one that fails.
        EXPECT_EQ(doc->Title(), "good.cmb");
        EXPECT_FALSE(doc->IsModified());
        doc->SetEvents(nullptr);
    }
}

// Out of memory while Undo puts a snapshot back, wherever one request
// fails: "Fail to undo error." with the system's reason, and the worksheet
// stays exactly as it was, headers and cells alike, with its snapshot for
// an Undo once memory is back.
TEST_F(CompDocTest, OutOfMemoryWhileUndoRestoresLeavesTheWorksheetAsItWas) {
    const std::string a = test::WriteWav(dir / "a.wav", std::vector<int16_t>(100, 1));
    // The same worksheet and the same one snapshot each time.
    const auto prepare = [&] {
        ASSERT_TRUE(doc->OnFileNew());
        doc->undo.RemoveAll();
        Put(0, 0, a, 1);
        ASSERT_TRUE(doc->PushSnapshot(2, "&Undo [Register]\tCtrl+Z"));
        Put(0, 1, a, 1);
        Put(0, 1, a);
        doc->Cell(0, 0, 0).bufferOffset = 0;
        doc->fillPosition = 1024;
        doc->UpdateFlags();
        doc->ComputeSelectionTotals();
    };
    prepare();
    const CompWorksheet before = *doc;
    const std::size_t start = test::AllocationCount();
    // The requests made by one successful Undo give the failure points to try.
    ASSERT_TRUE(doc->Undo());
    const std::size_t requests = test::AllocationCount() - start;
    const CompWorksheet undone = *doc;
    // Undo must change the worksheet, or the later equality checks would prove nothing.
    ASSERT_FALSE(undone == before);
    ASSERT_GT(requests, 2u);

    std::size_t failures = 0;
    for (std::size_t n = 1; n <= requests; ++n) {
        SCOPED_TRACE(n);
        prepare();
        ASSERT_TRUE(static_cast<const CompWorksheet&>(*doc) == before);
        const int snapshots = doc->undo.Count();
        prompt.messages.clear();
        bool undid = false;
        {
            const auto failing = test::FailingAllocations::Nth(n);
            undid = doc->Undo();
        }
        if (!undid) {
            ++failures;
            EXPECT_EQ(prompt.Last(), "Fail to undo error.\nThe system is out of memory.");
            EXPECT_TRUE(static_cast<const CompWorksheet&>(*doc) == before);
            // A failed Undo keeps its snapshot, so the next Undo, with memory back, succeeds.
            EXPECT_EQ(doc->undo.Count(), snapshots);
            EXPECT_TRUE(doc->Undo());
        }
        // Whether the failure was survived or not, the worksheet ends as a plain Undo leaves it.
        EXPECT_TRUE(static_cast<const CompWorksheet&>(*doc) == undone);
    }
    EXPECT_GT(failures, 0u);
}

// Without a free file descriptor the open says so, not merely the name.
TEST_F(CompDocTest, AnOpenWithoutAFreeDescriptorSaysSo) {
    if (test::SanitizerNeedsDescriptors()) GTEST_SKIP() << test::kSanitizerNeedsDescriptors;
    const std::string good = OpenGoodWorksheet();
    const std::vector<CompCell> before = doc->cells;
    prompt.messages.clear();
    {
        // No descriptor is free while the open runs inside this block.
        test::NoFreeDescriptor none;
        EXPECT_FALSE(doc->OpenDocument(good));
    }
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"File Open Error.\n" + good +
                                                       "\nThe program has too many files open."});
    // The refused open leaves the cells as they were.
    EXPECT_EQ(doc->cells, before);
}
