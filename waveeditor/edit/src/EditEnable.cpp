/*
 * Decides whether each Edit command is enabled. A busy document disables everything. The other
 * commands depend on the mouse state and on whether the shown channel holds samples.
 */
#include "hq/wedt/EditEnable.h"

namespace hq::wedt {

bool IsEditEnabled(EditCommand command, const CHq7WedtDoc& doc, const EditEnableState& state) {
    if (doc.IsBusy()) return false;
    const bool hasSamples = doc.Count(doc.ShownChannel()) > 0;
    const bool selected = state.mouseState == 3;
    const bool selecting = state.mouseState == 2;
    switch (command) {
    case EditCommand::Undo: return !selecting && doc.undo.Enabled() && doc.undo.Count() > 0;
    case EditCommand::Redo: return !selecting && state.canRedo;
    case EditCommand::Paste: return selected && state.clipboardHasWave;
    case EditCommand::InsertSilence:
    case EditCommand::InsertWave:
    // With an empty shown channel, the insert commands need no selection.
    case EditCommand::InsertFile: return !hasSamples || selected;
    case EditCommand::ChangeFs:
        // Change Fs needs no selection and samples in L. In stereo it also needs synchronous
        // editing.
        if (state.mouseState != 0 || doc.countL <= 0) return false;
        return !doc.IsStereo() || doc.editing.synchronous != 0;
    // Every remaining command needs a finished selection on a channel with samples.
    default: return selected && hasSamples;
    }
}

}  // namespace hq::wedt
