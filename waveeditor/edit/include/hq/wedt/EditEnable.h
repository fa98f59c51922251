// When the Edit menu's operations are enabled, from the document and the
// view's mouse state (0 no selection, 2 selecting, 3 selected).  The menu
// update and the command handlers ask the same functions.
#pragma once

#include "hq/wedt/WaveEdits.h"
#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

enum class EditCommand {
    Undo, Redo, Cut, Copy, Paste, Delete, Amplitude, FadeIn, FadeOut, Silence, Mixing,
    InsertSilence, InsertWave, InsertFile, ChangePitch, ChangeFs,
};

struct EditEnableState {
    int mouseState = 0;
    bool clipboardHasWave = false;  // Paste
    bool canRedo = false;           // CWaveEdits::CanRedo
};

bool IsEditEnabled(EditCommand command, const CHq7WedtDoc& doc, const EditEnableState& state);

}  // namespace hq::wedt
