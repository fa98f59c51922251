/*
 * Tests Cut, Delete, Paste, Select All, Clear All and the playing guard through the text layouts
 * of EditTestSupport, where '*' marks a selected cell. The parameterized suites build a page, run
 * a command, and compare the layout, undo label and clipboard block. They then undo and require
 * headers and cells to match the saved copy exactly. Case names become gtest names through
 * CaseName.
 */
#include "EditTestSupport.h"

#include <cctype>

#include "hq/comp/CompSelection.h"

namespace hq::comp::test {
namespace {

struct RemoveCase {
    const char* what;
    Columns before;
    Columns after;
    // Every cell in `clip` ends in '*', since Cut copies only selected cells.
    Columns clip;  // the packed block Cut leaves on the clipboard
};

const RemoveCase kRemoveCases[] = {
    {"cells of two columns", {{"a*", "b", "c*"}, {"d*"}}, {{"b"}}, {{"a*", "c*"}, {"d*"}}},
    {"a column in the middle", {{"a", "b"}, {}, {"c*", "d*", "e"}}, {{"a", "b"}, {}, {"e"}}, {{"c*", "d*"}}},
    {"a whole column of 30", {Names("v", 30, true), {"w"}}, {{}, {"w"}}, {Names("v", 30, true)}},
    {"the last row of a full column", {[] {
                                            auto c = Names("v", 30);
                                            c[29] += "*";
                                            return c;
                                        }()},
     {Names("v", 29)}, {{"v29*"}}},
};

// Lets gtest print a failing case by its description rather than its bytes.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.what; }

class RemoveTest : public EditTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveTest, CutRemovesCopiesAndUndoRestoresExactly) {
    const RemoveCase& c = GetParam();
    Build(c.before);
    const Saved saved = Save();
    commands->OnEditCut();
    EXPECT_EQ(Layout(), c.after);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Cut]\tCtrl+Z");
    ASSERT_TRUE(clipboard.block);
    std::optional<ClipPage> page = DecodeClipBlock(*clipboard.block);
    ASSERT_TRUE(page);
    for (std::size_t k = 0; k < c.clip.size(); ++k) {
        ASSERT_EQ(page->header.counts[k], c.clip[k].size()) << k;
        for (std::size_t y = 0; y < c.clip[k].size(); ++y)
            EXPECT_EQ(page->cells[k * kCompRows + y].name + "*", c.clip[k][y]);
    }
    // The block column after the last expected one must be empty.
    EXPECT_EQ(page->header.counts[c.clip.size()], 0);

    // Undo must set the modified flag even when the document was just marked saved.
    doc->SetModified(false);
    commands->OnEditUndo();
    ExpectRestored(saved);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->undo.Count(), 0);
}

TEST_P(RemoveTest, DeleteRemovesWithoutTouchingTheClipboard) {
    const RemoveCase& c = GetParam();
    Build(c.before);
    const Saved saved = Save();
    commands->OnEditDelete();
    EXPECT_EQ(Layout(), c.after);
    // Delete never writes a block to the clipboard.
    EXPECT_FALSE(clipboard.block);
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Delete]\tCtrl+Z");
    commands->OnEditUndo();
    ExpectRestored(saved);
}

// Test names from the cases' descriptions ("cells of two columns" ->
// "cells_of_two_columns").
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveTest, ::testing::ValuesIn(kRemoveCases), CaseName<RemoveCase>);

// A marked cell below a column's end, and one in an empty column, are dropped before copying. Copy
// alone neither modifies nor pushes an undo entry.
TEST_F(EditTest, EmptySelectedCellsAreDroppedBeforeCutAndCopy) {
    Build({{"a*", "b"}});
    doc->PageCell(0, 5).selected = 1;  // below the column's cells
    doc->PageCell(3, 0).selected = 1;
    commands->OnEditCopy();
    EXPECT_EQ(Layout(), (Columns{{"a*", "b"}}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->undo.Count(), 0);
    commands->OnEditCut();
    EXPECT_EQ(Layout(), (Columns{{"b"}}));
}

struct PasteCase {
    const char* what;
    Columns source;  // copied with its selection
    Columns before;
    CellPos target;
    Columns after;
};

std::vector<PasteCase> PasteCases() {
    std::vector<PasteCase> cases;
    {
        // Columns 3 and 7 packed into the block's first two columns, pasted
        // into columns 10 and 11 at row 5.
        Columns source(8);
        source[2] = {"p", "q*", "r*"};
        source[6] = {"s*"};
        Columns before(11);
        before[9] = Names("c", 6);
        before[10] = Names("d", 6);
        Columns after = before;
        after[9] = {"c0", "c1", "c2", "c3", "q*", "r*", "c4", "c5"};
        after[10] = {"d0", "d1", "d2", "d3", "s*", "d4", "d5"};
        cases.push_back({"two packed columns into the middle", source, before, {9, 4}, after});
    }
    {
        // Only block column 0 fits: column 29 is the last, so block columns 1 and 2 are dropped.
        Columns source = {{"a*"}, {"b*"}, {"c*"}};
        Columns before(30);
        before[29] = {"z"};
        Columns after = before;
        after[29] = {"a*", "z"};
        cases.push_back({"three columns into the last column", source, before, {29, 0}, after});
    }
    {
        // Only 5 of the 10 cells fit, since the column has 5 free rows.
        Columns source = {Names("n", 10, true)};
        Columns before = {Names("o", 25)};
        Columns after = before;
        std::vector<std::string>& col = after[0];
        col.insert(col.begin() + 3, {"n0*", "n1*", "n2*", "n3*", "n4*"});
        cases.push_back({"ten cells into a column of 25", source, before, {0, 3}, after});
    }
    {
        Columns source = {{"a*", "b*"}};
        Columns before = {{"x", "y"}, {"w"}};
        Columns after = {{"x", "y"}, {"w", "a*", "b*"}};
        // Row 7 lies past column 1's single cell, so a and b follow w.
        cases.push_back({"below a column's end appends", source, before, {1, 7}, after});
    }
    {
        Columns source = {{"a*"}};
        Columns before = {Names("f", 30)};
        // The full column stays unchanged, yet the test still expects the document modified and a
        // Paste undo entry.
        cases.push_back({"into a full column nothing", source, before, {0, 2}, before});
    }
    return cases;
}

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.what; }

class PasteTest : public EditTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTest, PastesThePackedColumnsAndUndoRestoresExactly) {
    const PasteCase& c = GetParam();
    Build(c.source);
    commands->OnEditCopy();
    // The source is copied, then the document is cleared and rebuilt, so only the clipboard
    // carries the cells over.
    doc->OnNewDocument();
    Build(c.before);
    doc->PageCell(c.target.column, c.target.row).selected = 1;
    doc->UpdateFlags();
    const Saved saved = Save();
    commands->OnEditPaste();
    EXPECT_EQ(Layout(), c.after) << c.what;
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Paste]\tCtrl+Z");
    for (const CompCell& cell : doc->cells) EXPECT_EQ(cell.bufferOffset, -1);
    commands->OnEditUndo();
    ExpectRestored(saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteTest, ::testing::ValuesIn(PasteCases()), CaseName<PasteCase>);

TEST_F(EditTest, PasteWithoutABlockChangesNothing) {
    Build({{"a*"}});
    commands->OnEditPaste();
    EXPECT_EQ(doc->undo.Count(), 0);
    // A 100-byte block of other data is treated like no block.
    clipboard.block = Bytes(100, 'x');  // foreign
    commands->OnEditPaste();
    EXPECT_EQ(doc->undo.Count(), 0);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(EditTest, SelectAllAndClearAllChangeMarksOnlyAndUndo) {
    Build({{"a", "b*"}, {"c"}});
    // A mark on a cell past the count shows as "!*" in the layout and survives Select All.
    doc->PageCell(2, 0).selected = 1;  // an empty cell keeps its mark
    const Saved saved = Save();
    commands->OnSelectAll();
    EXPECT_EQ(Layout(), (Columns{{"a*", "b*"}, {"c*"}, {"!*"}}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Select All]\tCtrl+Z");
    commands->OnClearAll();
    EXPECT_EQ(Layout(), (Columns{{"a", "b"}, {"c"}}));
    // Clear All also clears the view's any-selected flag.
    EXPECT_FALSE(doc->view.anySelected);
    EXPECT_EQ(doc->undo.CurrentLabel(), "Undo [Clear All]\tCtrl+Z");
    commands->OnEditUndo();
    commands->OnEditUndo();
    ExpectRestored(saved);
    EXPECT_EQ(doc->undo.Count(), 0);
}

TEST_F(EditTest, NothingChangesWhilePlaying) {
    Build({{"a*"}, {"b"}});
    doc->playing = 1;
    const Saved saved = Save();
    commands->OnEditDelete();
    commands->OnEditCut();
    commands->OnSelectAll();
    commands->OnClearAll();
    // Register returns before opening any dialog.
    commands->OnRegister();
    ExpectRestored(saved);
    EXPECT_EQ(doc->undo.Count(), 0);
}

TEST_F(EditTest, CommandsWorkOnTheCurrentPageOnly) {
    doc->view.page = 2;
    Build({{"a*", "b"}});
    doc->view.page = 0;
    Build({{"c*"}});
    doc->view.page = 2;
    // Delete touches page 2 only; page 0 keeps its selected cell.
    commands->OnEditDelete();
    EXPECT_EQ(Layout(), (Columns{{"b"}}));
    doc->view.page = 0;
    EXPECT_EQ(Layout(), (Columns{{"c*"}}));
}

}  // namespace
}  // namespace hq::comp::test
