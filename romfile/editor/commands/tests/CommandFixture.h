// Small worksheets written as text, for the command tests.
//
// A worksheet is a row of tokens, one per line from line 0:
//   "."        blank line
//   "V3"       voice, phrase 3, user address 3, outside any sequence
//   "V3#7"     the same with user address 7
//   "V3s"      a stereo voice
//   "V3@9F"    voice in the sequence of user address 9 as first (F),
//              middle (M), last (L) or single (S)
//   "S@9M"     silence line, "B@9L" beep line (always in a sequence)
// A leading "*" selects the line.  Describe writes the lines back in the
// same form, without the blank lines after the last used one.
#pragma once

#include <deque>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "hq/romf/Catalogue.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/Layout.h"
#include "hq/romf/LineCommands.h"
#include "hq/romf/MemoryLineClipboard.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/romf/TestWorksheetLines.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq::test {

inline ChainPosition PositionOf(char c) {
    switch (c) {
    case 'F': return ChainPosition::First;
    case 'M': return ChainPosition::Middle;
    case 'L': return ChainPosition::Last;
    case 'S': return ChainPosition::Single;
    default: ADD_FAILURE() << "position " << c; return ChainPosition::None;
    }
}

inline char PositionChar(ChainPosition p) {
    switch (p) {
    case ChainPosition::First: return 'F';
    case ChainPosition::Middle: return 'M';
    case ChainPosition::Last: return 'L';
    case ChainPosition::Single: return 'S';
    default: return '?';
    }
}

inline WorksheetLine ParseLine(const std::string& token) {
    WorksheetLine l;
    InitLine(l);
    l.chained = 0;
    l.position = ChainPosition::None;
    std::size_t i = 0;
    if (i < token.size() && token[i] == '*') {
        l.selected = 1;
        ++i;
    }
    const char kind = token.at(i++);
    if (kind == '.') return l;
    auto number = [&]() {
        std::size_t n = 0;
        const int v = std::stoi(token.substr(i), &n);
        i += n;
        return v;
    };
    if (kind == 'V') {
        const int phrase = number();
        l = MakeVoiceLine("/v/p" + std::to_string(phrase) + ".pcm", phrase, 800, CodingMethod::Adpcm_4bit);
        l.selected = token[0] == '*' ? 1 : 0;
        if (i < token.size() && token[i] == 's') {
            l.stereo = 1;
            ++i;
        }
    } else {
        l.used = 1;
        l.kind = kind == 'S' ? LineKind::Silence : LineKind::Beep;
        l.attribute[5] = 3;
    }
    if (i < token.size() && token[i] == '#') {
        ++i;
        l.userAddress = number();
    } else if (i < token.size() && token[i] == '@') {
        ++i;
        l.userAddress = number();
        l.chained = 1;
        l.position = PositionOf(token.at(i++));
    }
    EXPECT_EQ(i, token.size()) << token;
    return l;
}

inline std::string DescribeLine(const WorksheetLine& l) {
    std::string s = l.selected != 0 ? "*" : "";
    if (l.used == 0) return s + ".";
    if (l.kind == LineKind::Voice) {
        s += "V" + std::to_string(l.phraseNumber);
        if (l.stereo != 0) s += "s";
    } else {
        s += l.kind == LineKind::Silence ? "S" : "B";
    }
    if (l.chained != 0) s += "@" + std::to_string(l.userAddress) + PositionChar(l.position);
    else if (l.kind != LineKind::Voice || l.userAddress != l.phraseNumber) s += "#" + std::to_string(l.userAddress);
    return s;
}

inline std::string Describe(const WorksheetLines& lines) {
    std::size_t n = lines.size();
    while (n > 0 && lines[n - 1].used == 0 && lines[n - 1].selected == 0) --n;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? " " : "") + DescribeLine(lines[i]);
    return out;
}

// Dialogs that answer from a script: each Run... calls its hook (which may
// change the record and returns OK or Cancel); no hook means Cancel.
class ScriptedDialogs : public LineDialogs {
public:
    std::function<bool(RegisterDialogData&)> onRegister;
    std::function<bool(AddNoData&)> onAddNo;
    std::function<bool(InputNoData&)> onInputNo;
    std::function<bool(SilenceDialogData&)> onSilence;
    std::function<bool(BeepDialogData&)> onBeep;
    int runs = 0;

    bool RunRegister(RegisterDialogData& d) override { return Run(onRegister, d); }
    bool RunAddNo(AddNoData& d) override { return Run(onAddNo, d); }
    bool RunInputNo(InputNoData& d) override { return Run(onInputNo, d); }
    bool RunSilence(SilenceDialogData& d) override { return Run(onSilence, d); }
    bool RunBeep(BeepDialogData& d) override { return Run(onBeep, d); }

private:
    template <class F, class D>
    bool Run(F& f, D& d) {
        ++runs;
        return f ? f(d) : false;
    }
};

// A document of the chip with the lines of the text, laid out as the
// program keeps it, with an undo store, a clipboard and the commands.
struct Sheet {
    explicit Sheet(const char* chip, const std::string& text = "") {
        doc.Device = MakeDeviceParams(FindDeviceIndex(chip));
        doc.ProgramFolder = "/opt/hq7/";
        // Snapshots in memory, spill files (if any) in the test's own folder.
        SetUpWorksheetUndo(undo, undoFolder.Path());
        Set(text);
    }
    void Set(const std::string& text) {
        doc.Lines = MakeBlankLines();
        std::istringstream in(text);
        std::string token;
        std::size_t i = 0;
        while (in >> token) doc.Lines.at(i++) = ParseLine(token);
        SyncIdenticalVoices(doc);
        LayoutRom(doc);
    }
    std::string Text() const { return Describe(doc.Lines); }

    TestFolder undoFolder{"hq_romf_cmd_"};
    WorksheetDocument doc;
    CUndo undo{UndoConfig::RomFile()};
    RecordingPrompt prompt;
    MemoryLineClipboard clipboard;
    ScriptedDialogs dialogs;
    std::vector<std::vector<std::string>> started;
    WorksheetLineCommands commands{doc, undo, prompt, clipboard, dialogs,
                                   [this](const std::vector<std::string>& argv) { started.push_back(argv); }};
};

// Puts lines on the clipboard as Copy would.
inline void PutOnClipboard(MemoryLineClipboard& clipboard, const std::string& text) {
    std::vector<WorksheetLine> lines;
    std::istringstream in(text);
    std::string token;
    while (in >> token) lines.push_back(ParseLine(token));
    clipboard.data = EncodeClipBlock(lines);
}

}  // namespace hq::test
