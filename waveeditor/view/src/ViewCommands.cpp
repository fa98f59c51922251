/*
 * Decides which command ids the view handles and whether each one is enabled or checked.
 * IsViewCommand looks an id up in a fixed list. IsViewCommandEnabled first derives flags from the
 * document's busy state, the view's mouse state and the shown channel's sample count. A switch
 * then combines those flags with the EnableInputs the caller supplies. For Redo of a play command
 * it calls itself once on that play id, so both rules must pass.
 */
#include "hq/wedt/ViewCommands.h"

namespace hq::wedt {

// This is a linear search of a constant table; any id not listed, such as a window id, returns
// false.
bool IsViewCommand(int id) {
    static constexpr int kCommands[] = {
        kCmdNew,          kCmdOpen,           kCmdSave,          kCmdSaveAs,         kCmdExit,
        kCmdAbout,        kCmdUndo,           kCmdRedo,          kCmdCut,            kCmdCopy,
        kCmdPaste,        kCmdDelete,         kCmdSelectAll,     kCmdAmplitude,      kCmdFadeIn,
        kCmdFadeOut,      kCmdSilence,        kCmdMixing,        kCmdInsertSilence,  kCmdInsertWave,
        kCmdInsertFile,   kCmdChangePitch,    kCmdChangeFs,      kCmdRec,            kCmdPlay,
        kCmdRepeat,       kCmdPlayDoubleSpeed, kCmdStop,         kCmdSetup,          kCmdExpandTime,
        kCmdShrinkTime,   kCmdExpandLevel,    kCmdShrinkLevel,   kCmdScrollRight,    kCmdScrollLeft,
        kCmdSynchronous,
    };
    for (const int command : kCommands)
        if (command == id) return true;
    return false;
}

bool IsViewCommandEnabled(int id, const WaveViewModel& view, const EnableInputs& in) {
    const CHq7WedtDoc& doc = view.doc;
    const bool busy = doc.IsBusy();
    // The mouse state is 0 with no selection, 2 while a selection is being dragged and 3 once it
    // is made.
    const int mouse = view.mouseState;
    const bool selecting = mouse == 2;
    const bool hasSamples = view.ShownCount() > 0;
    // The range edits need a finished selection (3), not one still being dragged.
    const bool editRange = mouse == 3 && !busy && hasSamples;  // "as Cut"
    switch (id) {
        // File and Options (the file commands' rules).
        case kCmdNew:
        case kCmdOpen:
        case kCmdSetup:
            // New, Open and Setup need no selection at all, not just no drag in progress.
            return mouse == 0 && !busy;
        case kCmdSave:
            // Save checks L's count rather than the shown channel's, and is refused in
            // asynchronous stereo even when samples exist.
            return !doc.IsAsynchronous() && mouse == 0 && doc.countL > 0 && !busy;
        case kCmdSaveAs:
            return hasSamples && !selecting && !busy;
        case kCmdExit:
            return !busy;
        // Edit.
        case kCmdUndo:
            return !selecting && !busy && in.canUndo;
        case kCmdRedo:
            // For example, with redoPlayCommand = kCmdPlay, Redo is also refused when the shown
            // channel is empty or the document's rate is not playable.
            return !selecting && !busy && in.canRedo &&
                   (in.redoPlayCommand == 0 || IsViewCommandEnabled(in.redoPlayCommand, view, in));
        case kCmdCut:
        case kCmdCopy:
        case kCmdDelete:
        case kCmdAmplitude:
        case kCmdFadeIn:
        case kCmdFadeOut:
        case kCmdSilence:
        case kCmdMixing:
        case kCmdChangePitch:
            return editRange;
        case kCmdPaste:
            return mouse == 3 && !busy && in.clipboardHasWave;
        case kCmdSelectAll:
            return !selecting && !busy && hasSamples;
        case kCmdInsertSilence:
        case kCmdInsertWave:
        case kCmdInsertFile:
            // An empty channel accepts an insert without a selection; a non-empty one needs a
            // finished selection to place it.
            return !busy && (!hasSamples || mouse == 3);
        case kCmdChangeFs:
            // In stereo, the rate change is offered only while editing is synchronous.
            return mouse == 0 && !busy && doc.countL > 0 && (!doc.IsStereo() || doc.editing.synchronous);
        case kCmdSynchronous:
            return doc.IsStereo();
        // Operation.
        case kCmdRec:
            return mouse == 0 && !busy;
        case kCmdPlay:
        case kCmdRepeat:
            return !busy && !selecting && hasSamples && doc.IsPlayableRate();
        case kCmdPlayDoubleSpeed:
            return !busy && !selecting && hasSamples && doc.IsDoubleSpeedRate();
        case kCmdStop:
            // Stop ignores the busy flag. It is enabled while playing, or while recording unless
            // that recording is monitoring.
            return (doc.recording && !doc.monitoring) || doc.playing;
        // View.
        case kCmdExpandTime:
            // The scale limits match the -3..3 time range and the 0..6 level range, and an empty
            // channel disables all four scale commands.
            return view.timeScale != -3 && hasSamples;
        case kCmdShrinkTime:
            return view.timeScale != 3 && hasSamples;
        case kCmdExpandLevel:
            return view.levelScale != 6 && hasSamples;
        case kCmdShrinkLevel:
            return view.levelScale != 0 && hasSamples;
        case kCmdScrollRight:
        case kCmdScrollLeft:
        default:
            return true;
    }
}

bool IsViewCommandChecked(int id, const WaveViewModel& view) {
    // The check also needs stereo, so a mono document shows no mark even with the synchronous flag
    // set.
    return id == kCmdSynchronous && view.doc.IsStereo() && view.doc.editing.synchronous != 0;
}

}  // namespace hq::wedt
