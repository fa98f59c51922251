// The dialogs that the wave editor's window opens for the Setup command,
// the editing operations and the streams.  Each function has a stand-in
// definition in DialogHooksDefault.cpp, marked weak: a dialog file of this
// folder that defines the same function replaces it without further
// changes (the program code is linked as objects, so the strong definition
// always wins).
#pragma once

#include <memory>

#include "hq/wedt/WedtFileCommands.h"

class wxWindow;

#if __has_include("hq/wedt/WedtStreams.h")
#include <cstdint>
#include <functional>

#include "hq/wedt/WedtStreams.h"
#define HQ_WEDT_HAVE_STREAMS 1
#endif

#if __has_include("hq/wedt/WaveEdits.h")
#include "hq/wedt/WaveEdits.h"
#define HQ_WEDT_HAVE_EDIT_DIALOGS 1
#endif

namespace hq::wedt {

// The Setup dialog of `dialogVariant` (0: CWaveSetupDlg, 1:
// CWaveSetupSourceDlg) filled from `values`; false on Cancel.  The
// stand-in shows nothing and answers Cancel.
bool RunWaveSetupDialog(wxWindow* parent, int dialogVariant, SetupValues& values);

#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
// The dialogs of the editing operations.  The stand-in answers Cancel to
// every dialog.
std::unique_ptr<EditDialogs> MakeEditDialogs(wxWindow* parent);
#endif

#ifdef HQ_WEDT_HAVE_STREAMS
// What the stream windows need from the main window and its view.
struct StreamWindowHooks {
    std::function<void(std::int64_t)> movePlayCursor;  // the play cursor at a sample
    std::function<void()> endPlayCursor;               // the play cursor goes
    std::function<void()> recordingPhaseStarted;       // the view empties and repaints
    std::function<void()> loadRecPlayFpga;             // before every recording
};

// The level meters and recording dialogs of the streams over `parent`.
// The stand-in lets window events through between polls and passes the
// view's calls on, without level meter or recording dialog.
std::unique_ptr<StreamUi> MakeStreamUi(wxWindow* parent, CHq7WedtDoc& doc, CUnitBoard& board,
                                       StreamWindowHooks hooks);
#endif

}  // namespace hq::wedt
