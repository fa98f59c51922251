// The view's command ids and their enable rules: one function that the
// menu state, the tool bar, the popup menu and the commands themselves ask.
#pragma once

#include "hq/wedt/WaveViewModel.h"

namespace hq::wedt {

enum ViewCommandId : int {
    kCmdNew = 57600,
    kCmdOpen = 57601,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdExit = 57665,
    kCmdAbout = 57664,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdCut = 57635,
    kCmdCopy = 57634,
    kCmdPaste = 57637,
    kCmdDelete = 32797,
    kCmdSelectAll = 32798,
    kCmdAmplitude = 32772,
    kCmdFadeIn = 32773,
    kCmdFadeOut = 32774,
    kCmdSilence = 32775,
    kCmdMixing = 32776,
    kCmdInsertSilence = 32777,
    kCmdInsertWave = 32778,
    kCmdInsertFile = 32779,
    kCmdChangePitch = 32780,
    kCmdChangeFs = 32781,
    kCmdRec = 32782,
    kCmdPlay = 32783,
    kCmdRepeat = 32784,
    kCmdPlayDoubleSpeed = 32786,
    kCmdStop = 32787,
    kCmdSetup = 32788,
    kCmdExpandTime = 32789,
    kCmdShrinkTime = 32790,
    kCmdExpandLevel = 32791,
    kCmdShrinkLevel = 32792,
    kCmdScrollRight = 32793,
    kCmdScrollLeft = 32794,
    kCmdSynchronous = 32795,
};

// Whether `id` is one of the commands above (windows and other ids of the
// window layer are not).
bool IsViewCommand(int id);

// What the rules need from outside the view.
struct EnableInputs {
    bool canUndo = false;           // the undo store has an entry
    bool canRedo = false;           // redo available
    bool clipboardHasWave = false;  // Paste
    // The play command (Play, Repeat, Play [Double Speed]) that Redo
    // repeats, whose own rule Redo then passes too; 0 when Redo repeats an
    // edit.
    int redoPlayCommand = 0;
};

// Whether `id` is enabled now.  File commands follow the same rules as
// WedtFileCommands; unknown ids are enabled.
bool IsViewCommandEnabled(int id, const WaveViewModel& view, const EnableInputs& inputs);
// Whether `id` shows a check mark (Synchronous while synchronous).
bool IsViewCommandChecked(int id, const WaveViewModel& view);

}  // namespace hq::wedt
