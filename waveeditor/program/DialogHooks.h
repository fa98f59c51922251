// The dialogs that the wave editor's window opens for the Setup command,
// the editing operations and the streams, each defined in the dialog file
// of its job (WaveSetupDlg.cpp, WxEditDialogs.cpp, StreamWindows.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "hq/wedt/WaveEdits.h"
#include "hq/wedt/WedtFileCommands.h"
#include "hq/wedt/WedtStreams.h"

class wxWindow;

namespace hq::wedt {

// The Setup dialog of `dialogVariant` (0: CWaveSetupDlg, 1:
// CWaveSetupSourceDlg) filled from `values`; false on Cancel.
bool RunWaveSetupDialog(wxWindow* parent, int dialogVariant, SetupValues& values);

// The dialogs of the editing operations.
std::unique_ptr<EditDialogs> MakeEditDialogs(wxWindow* parent);

// What the stream windows need from the main window and its view.
struct StreamWindowHooks {
    std::function<void(std::int64_t)> movePlayCursor;  // the play cursor at a sample
    std::function<void()> endPlayCursor;               // the play cursor goes
    std::function<void()> recordingPhaseStarted;       // the view empties and repaints
    std::function<void()> loadRecPlayFpga;             // before every recording
};

// The level meters and recording dialogs of the streams over `parent`;
// between the streams' polls the windows are kept alive.
std::unique_ptr<StreamUi> MakeStreamUi(wxWindow* parent, CHq7WedtDoc& doc, CUnitBoard& board,
                                       StreamWindowHooks hooks);

}  // namespace hq::wedt
