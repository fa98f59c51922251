// The worksheet's line commands (Undo, Cut, Copy, Paste, Delete, Register,
// Insert Blank Line, Remove Blank Line, Add User No., Add Phrase No., Call
// Editor) and its edit-ROM sequence commands (Joining, Partition, Insert
// and Add Silence, Insert and Add Beep), without any window code.  The view
// runs one method per menu command and then marks the document modified
// and repaints as the outcome says.
//
// Every command that changes the worksheet first stores an undo snapshot;
// it works on a copy of the lines and puts them into the document only
// when it has finished, so a command that stops part way (no memory, a
// refusal) leaves the worksheet as it was.  Commands that insert lines
// never push a used line past the last of the 1024 lines: they are refused
// before anything changes.  After a change the identical voices are shared
// again and the ROM is laid out (except after the number commands and
// Remove Blank Line, which change no voice).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hq/romf/LineDialogs.h"
#include "hq/Prompt.h"
#include "hq/Undo.h"
#include "hq/romf/WorksheetClipboard.h"
#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetUndo.h"

namespace hq {

// What the view does after a command.
struct CommandOutcome {
    bool modified = false;       // the worksheet changed: set the modified flag and repaint
    bool redraw = false;         // repaint (also set with modified)
    bool wholeDocument = false;  // Undo put back the chip, path and name: retitle the window
};

// Starts a program from its argument vector and does not wait.
using ProgramStarter = std::function<void(const std::vector<std::string>& argv)>;

// The wave editor's program name, looked up in the program folder.
inline constexpr const char* kWaveEditorProgram = "Hq7Wedt";

class WorksheetLineCommands {
public:
    WorksheetLineCommands(WorksheetDocument& doc, CUndo& undo, UserPrompt& prompt, ClipboardPort& clipboard,
                          LineDialogs& dialogs, ProgramStarter startProgram);

    CommandOutcome Undo();
    CommandOutcome Cut();
    CommandOutcome Copy();
    CommandOutcome Paste();
    CommandOutcome Delete();
    CommandOutcome Register();
    CommandOutcome InsertBlankLine();
    CommandOutcome RemoveBlankLine();
    CommandOutcome AddUserNo();
    CommandOutcome AddPhraseNo();
    CommandOutcome CallEditor();

    CommandOutcome Joining();
    CommandOutcome Partition();
    CommandOutcome InsertSilence();
    CommandOutcome AddSilence();
    CommandOutcome InsertBeep();
    CommandOutcome AddBeep();

private:
    CommandOutcome AddNumber(bool phrase);
    CommandOutcome SilenceLine(bool add);
    CommandOutcome BeepLine(bool add);
    CommandOutcome PutSequenceLine(bool add, WorksheetLine fill, WorksheetUndoKind kind);
    CommandOutcome RegisterSilence(std::size_t line);
    CommandOutcome RegisterBeep(std::size_t line);
    CommandOutcome RegisterVoice(std::size_t line);
    // Shares identical voices, lays the ROM out, and reports the change.
    CommandOutcome Finish();
    // Cut and Delete: stores the undo snapshot and hands the selected used
    // lines to the clipboard; the lines it marked, or nothing when there is
    // no such line or memory or the clipboard failed.
    std::optional<std::vector<std::uint8_t>> TakeSelected(WorksheetUndoKind kind, ClipMode mode);

    WorksheetDocument& doc_;
    CUndo& undo_;
    UserPrompt& prompt_;
    ClipboardPort& clipboard_;
    LineDialogs& dialogs_;
    ProgramStarter startProgram_;
};

// 1 when Joining may run: the chip has an edit ROM, the selected used
// lines are all mono or all stereo and carry at least two user addresses.
int CanJoin(const WorksheetDocument& doc);

}  // namespace hq
