// Undo and Redo beyond the single operations: the remembered range after
// the data changed, the amplitude limit on a repeat, the Synchronous
// toggle and the recording's entries, the Redo menu text.
#include <filesystem>
#include <fstream>

#include "EditFixture.h"
#include "hq/Allocations.h"

namespace hq::wedt::test {
namespace {

TEST_F(EditTest, RedoAfterUndoOfACutCutsTheRememberedRangeAgain) {
    Load({1, 2, 3, 4, 5});
    edits_->DoCut({1, 2});
    edits_->UndoLast();
    EXPECT_EQ(L(), (Samples{1, 2, 3, 4, 5}));
    EXPECT_EQ(RedoMenuText(edits_->redo), "Redo [Cut]\tCtrl+Y");
    edits_->RedoLast();
    EXPECT_EQ(L(), (Samples{1, 4, 5}));
}

TEST_F(EditTest, RedoClampsTheRememberedRangeToTheVoice) {
    Load({1, 2, 3, 4, 5, 6});
    edits_->DoDelete({3, 5});
    EXPECT_EQ(L(), (Samples{1, 2, 3}));
    // The remembered range 3..5 lies beyond the 3 samples left: clamped to 2..2.
    EXPECT_TRUE(edits_->CanRedo());
    edits_->RedoLast();
    EXPECT_EQ(L(), (Samples{1, 2}));
    edits_->DoDelete({0, 1});
    EXPECT_EQ(doc_->countL, 0);
    // Nothing left: Redo of a range operation is off and does nothing.
    EXPECT_FALSE(edits_->CanRedo());
    EXPECT_FALSE(edits_->RedoLast().changed);
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(EditTest, RedoOfAmplitudeRecomputesTheLimitForTheCurrentData) {
    // First run: peak 16384, limit 200; ratio 800 over 2 samples gives g = 4.
    Load({16384, 16384});
    dialogs_.startRatio = 800;
    edits_->DoAmplitude({0, 1});
    EXPECT_EQ(edits_->redo.amplitude.limit, 200);
    edits_->UndoLast();
    // Quieter data: the limit becomes 400, so g = 4 is not bent any more.
    doc_->bufferL[0] = doc_->bufferL[1] = 8192;
    edits_->RedoLast();
    EXPECT_EQ(L(), (Samples{32767, 32767}));  // 4 x 8192 = 32768, clamped
    EXPECT_EQ(edits_->redo.amplitude.limit, 400);
    Load({4096, 4096});
    edits_->RedoLast();
    EXPECT_EQ(L(), (Samples{16384, 16384}));
}

TEST_F(EditTest, UndoOfTheSynchronousToggleRestoresBothChannels) {
    // Asynchronous -> synchronous extends the shorter channel with zeros.
    Load({1, 2, 3, 4}, {9, 8}, 3);
    ASSERT_TRUE(edits_->SaveSynchronousUndo());
    EXPECT_EQ(doc_->undo.CurrentLabel(), "Undo [Asynchronous]\tCtrl+Z");
    doc_->bufferR[2] = doc_->bufferR[3] = 0;
    doc_->countR = 4;
    doc_->editing.synchronous = 1;
    edits_->UndoLast();
    EXPECT_EQ(doc_->editing.synchronous, 0);
    EXPECT_EQ(doc_->editing.activeChannel, 1);
    EXPECT_EQ(L(), (Samples{1, 2, 3, 4}));
    EXPECT_EQ(R(), (Samples{9, 8}));

    // Synchronous -> asynchronous, then an edit of R alone, then both undone.
    Load({1, 2}, {3, 4}, 1);
    ASSERT_TRUE(edits_->SaveSynchronousUndo());
    doc_->editing.synchronous = 0;
    doc_->editing.activeChannel = 1;
    edits_->DoDelete({0, 0});
    EXPECT_EQ(R(), (Samples{4}));
    edits_->UndoLast();
    edits_->UndoLast();
    EXPECT_EQ(doc_->editing.synchronous, 1);
    EXPECT_EQ(L(), (Samples{1, 2}));
    EXPECT_EQ(R(), (Samples{3, 4}));
}

TEST_F(EditTest, UndoOfARecordingRestoresRateAndTheRecordedChannel) {
    Load({1, 2, 3}, {4, 5}, 3);
    ASSERT_TRUE(SaveRecordUndo(*doc_, 1));
    EXPECT_EQ(doc_->undo.CurrentLabel(), "Undo [Rec.]\tCtrl+Z");
    doc_->fs = 16000;
    doc_->bufferR[0] = 77;
    doc_->countR = 1;
    edits_->UndoLast();
    EXPECT_EQ(doc_->fs, 8000);
    EXPECT_EQ(L(), (Samples{1, 2, 3}));
    EXPECT_EQ(R(), (Samples{4, 5}));
    EXPECT_TRUE(doc_->modified);
}

TEST_F(EditTest, UndoLabelsAndRedoNames) {
    EXPECT_EQ(UndoLabel(kKindCut), "Undo [Cut]\tCtrl+Z");
    EXPECT_EQ(UndoLabel(kKindInsertSilence), "Undo [Insert Silence]\tCtrl+Z");
    EXPECT_EQ(UndoLabel(3), "");
    RedoMemory redo;
    EXPECT_EQ(RedoMenuText(redo), "Redo\tCtrl+Y");
    redo.Remember(kRedoPlayDoubleSpeed, {});
    EXPECT_EQ(RedoMenuText(redo), "Redo [Play [Double Speed]]\tCtrl+Y");

    // Each operation names itself in the Undo item.
    Load({1, 2, 3, 4});
    edits_->DoFadeOut({0, 3});
    EXPECT_EQ(doc_->undo.CurrentLabel(), "Undo [Fade Out]\tCtrl+Z");
    edits_->DoSilence({0, 1});
    EXPECT_EQ(doc_->undo.CurrentLabel(), "Undo [Silence]\tCtrl+Z");
    EXPECT_FALSE(edits_->redo.available);
    clip_.Set({1});
    edits_->DoCopy({0, 0});
    EXPECT_FALSE(edits_->redo.available);
}

TEST_F(EditTest, RedoOfAPlayCommandIsHandedToTheView) {
    Load({1, 2});
    edits_->redo.Remember(kRedoRepeat, {0, 1});
    EXPECT_EQ(edits_->RedoLast().play, kRedoRepeat);
}

// Memory that runs out while a snapshot is read back from its spill file
// (the reader's 64 KiB buffer) is told as such; the voice and every
// snapshot stay, and Undo works once memory is back.
TEST_F(EditTest, OutOfMemoryWhileASnapshotIsReadKeepsTheHistory) {
    doc_->undo.SetMemoryLimit(0);  // every snapshot goes to a spill file
    Load({1, 2, 3, 4});
    edits_->DoDelete({0, 0});
    edits_->DoDelete({0, 0});
    ASSERT_EQ(doc_->undo.Count(), 2);
    prompt_.messages.clear();
    {
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_FALSE(edits_->UndoLast().changed);
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{std::string(kFailToUndoText) +
                                                        "\nThe system is out of memory."});
    EXPECT_EQ(L(), (Samples{3, 4}));
    EXPECT_EQ(doc_->undo.Count(), 2);
    EXPECT_TRUE(edits_->UndoLast().changed);
    EXPECT_EQ(L(), (Samples{2, 3, 4}));
}

TEST_F(EditTest, AnEntryTheStoreCannotGiveBackDropsTheHistory) {
    Load({1, 2, 3});
    edits_->DoDelete({0, 0});
    dialogs_.silence = {{"2", 1}};
    edits_->DoInsertSilence({0, 0});
    // The data no longer fits the newest entry (it removes 2 samples of none).
    doc_->countL = 0;
    prompt_.messages.clear();
    EXPECT_FALSE(edits_->UndoLast().changed);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{kFailToUndoText});
    EXPECT_EQ(doc_->undo.Count(), 0);
}

}  // namespace
}  // namespace hq::wedt::test

namespace hq::wedt::test {
namespace {

TEST_F(EditTest, AnOperationWhoseUndoEntryCannotBeKeptChangesNothing) {
    // No memory budget and an undo "folder" below a plain file: every entry
    // would have to go to a spill file, and none can be written.
    const auto blocker = folder_.Path() / "blocker";
    std::ofstream(blocker) << "x";
    doc_->undo.SetMemoryLimit(0);
    EXPECT_FALSE(doc_->undo.SetDirectory(blocker / "undo", "H7w"));
    // The message names the undo folder, as New, Open and Setup do.
    const std::vector<std::string> told = {kMemorySpaceErrorText +
                                           std::string("\nThe present voice could not be kept for Undo in \"") +
                                           (blocker / "undo").string() + "\"; nothing has been changed."};
    Load({1, 2, 3, 4});
    for (auto run : {+[](CWaveEdits& e) { return e.DoDelete({0, 1}); },
                     +[](CWaveEdits& e) { return e.DoFadeIn({0, 3}); }}) {
        prompt_.messages.clear();
        EXPECT_FALSE(run(*edits_).changed);
        EXPECT_EQ(L(), (Samples{1, 2, 3, 4}));
        EXPECT_EQ(prompt_.Texts(), told);
    }
    // The Synchronous toggle and a recording refuse with the same words.
    Load({1, 2, 3, 4}, {9, 8}, 3);
    prompt_.messages.clear();
    EXPECT_FALSE(edits_->SaveSynchronousUndo());
    EXPECT_EQ(prompt_.Texts(), told);
    prompt_.messages.clear();
    EXPECT_FALSE(SaveRecordUndo(*doc_, 2));
    EXPECT_EQ(prompt_.Texts(), told);
    EXPECT_EQ(doc_->undo.Count(), 0);
}

}  // namespace
}  // namespace hq::wedt::test
