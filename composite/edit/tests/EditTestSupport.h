// A small composite document for the editing tests, with scripted dialogs
// and an in-memory clipboard.  Pages are written and read as lists of
// columns of cell names; a trailing '*' marks a selected cell.
#pragma once

#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hq/Paths.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompEditCommands.h"

namespace hq::comp::test {

using Columns = std::vector<std::vector<std::string>>;
using hq::test::TestFolder;

// Names prefix0, prefix1, ... (selected ones end in '*').
inline std::vector<std::string> Names(const std::string& prefix, int n, bool selected = false) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i) + (selected ? "*" : ""));
    return out;
}

class ScriptDialogs : public CompEditDialogs {
public:
    std::deque<std::optional<std::vector<std::string>>> files;
    std::deque<std::optional<std::string>> singleFiles;
    std::optional<std::string> folder;
    std::optional<int> ratio;
    std::optional<InsertSilenceParams> silence;
    std::optional<RenameParams> rename;
    std::vector<std::string> titles;
    std::vector<std::string> folderStarts;  // where each folder chooser opened
    RecordingProgress* lastProgress = nullptr;
    std::vector<std::unique_ptr<RecordingProgress>> progresses;
    int processingOpen = 0;  // the Processing window is up
    std::vector<std::string> busyWork;

    std::optional<std::vector<std::string>> ChooseVoiceFiles(const std::string& title, const std::string&) override {
        titles.push_back(title);
        if (files.empty()) return std::nullopt;
        auto a = files.front();
        files.pop_front();
        return a;
    }
    std::optional<std::string> ChooseVoiceFile(const std::string& title, const std::string&) override {
        titles.push_back(title);
        if (singleFiles.empty()) return std::nullopt;
        auto a = singleFiles.front();
        singleFiles.pop_front();
        return a;
    }
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override {
        titles.push_back(title);
        folderStarts.push_back(startFolder);
        return folder;
    }
    bool AskAmplitude(int& r) override {
        if (!ratio) return false;
        r = *ratio;
        return true;
    }
    bool AskInsertSilence(InsertSilenceParams& p) override {
        if (!silence) return false;
        p = *silence;
        return true;
    }
    bool AskRename(RenameParams& p) override {
        if (!rename) return false;
        p = *rename;
        return true;
    }
    bool RunProcessing(const std::function<void(Progress&)>& work) override {
        // The tests keep every progress sink they hand out and read it later.
        progresses.push_back(std::make_unique<RecordingProgress>());
        lastProgress = progresses.back().get();
        ++processingOpen;
        work(*lastProgress);
        --processingOpen;
        return true;
    }
    bool RunBusy(const std::string& what, const std::function<void(Progress&)>& work) override {
        busyWork.push_back(what);
        RecordingProgress progress;
        work(progress);
        return true;
    }
};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("HQ_USER_DIR", (dir.Path() / "user").c_str(), 1);
        doc = std::make_unique<CHq7CompDoc>(prompt, nullptr);
        commands = std::make_unique<CompEditCommands>(*doc, dialogs, clipboard);
    }
    void TearDown() override {
        commands.reset();
        doc.reset();
        unsetenv("HQ_USER_DIR");
    }

    static std::string PathOf(const std::string& name) { return "/voices/" + name + ".pcm"; }

    // Fills the current page from columns of names (the rest stays empty).
    void Build(const Columns& columns) {
        for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
            for (std::size_t y = 0; y < columns[x].size(); ++y) {
                std::string name = columns[x][y];
                CompCell& c = doc->PageCell(x, static_cast<int>(y));
                c.selected = !name.empty() && name.back() == '*';
                if (c.selected) name.pop_back();
                c.name = name;
                c.path = PathOf(name);
                c.fs = 8000;
                c.samples = 100;
            }
            doc->pageHeaders[doc->view.page].counts[x] = static_cast<std::uint16_t>(columns[x].size());
        }
        doc->UpdateFlags();
        doc->ComputeSelectionTotals();
    }

    // The current page as columns of names, up to the last column that
    // holds a cell; rows past a column's count are shown only when they are
    // not empty (which would break the column's invariant).
    Columns Layout() const {
        Columns out;
        for (int x = 0; x < kCompColumns; ++x) {
            std::vector<std::string> column;
            for (int y = 0; y < kCompRows; ++y) {
                const CompCell& c = doc->Cell(doc->view.page, x, y);
                const bool inside = y < doc->Count(doc->view.page, x);
                if (!inside && !c.HasFile() && !c.selected) continue;
                std::string text = inside ? c.name : "!" + c.name;
                if (c.selected) text += '*';
                column.push_back(text);
            }
            out.push_back(column);
        }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    struct Saved {
        std::array<PageHeader, kCompPages> headers;
        std::vector<CompCell> cells;
    };
    Saved Save() const { return {doc->pageHeaders, doc->cells}; }
    void ExpectRestored(const Saved& s) const {
        EXPECT_EQ(doc->pageHeaders, s.headers);
        EXPECT_TRUE(doc->cells == s.cells);
    }

    hq::test::TestFolder dir{"hq_comp_edit_"};
    RecordingPrompt prompt;
    ScriptDialogs dialogs;
    MemoryCellClipboard clipboard;
    std::unique_ptr<CHq7CompDoc> doc;
    std::unique_ptr<CompEditCommands> commands;
};

}  // namespace hq::comp::test
