// Rec., Play, Repeat, Play [Double Speed] and Stop in the window: the
// streams of hq/wedt/WedtStreams.h with the level meters, the recording
// dialogs and the message pump of the program.  The program hands in what
// the streams need from its view through the callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "hq/UnitBoard.h"
#include "hq/wedt/WedtDoc.h"
#include "hq/wedt/WedtStreams.h"

class wxWindow;

namespace hq::wedt {

struct StreamViewLink {
    std::function<void()> loadRecPlayFpga;                // the configuration before a recording
    std::function<void(std::int64_t sample)> playCursor;  // -1 removes it
    std::function<void()> recordingStarted;               // selection, cursor and scroll reset; repaint
    std::function<void()> refresh;                        // menus and panes while a stream runs
};

class CWedtStreamCommands {
public:
    CWedtStreamCommands(wxWindow* parent, CHq7WedtDoc& doc, CUnitBoard& board, StreamViewLink link);
    ~CWedtStreamCommands();

    // The Rec. command (questions first): 1 when a recording was stored.
    int Rec();
    // Play (speed 1) or Play [Double Speed] (speed 2), repeating for
    // Repeat, over the selection (when hasSelection) or the shown channel.
    int Play(bool hasSelection, std::int64_t selStart, std::int64_t selEnd, bool repeat, bool doubleSpeed);
    void Stop();
    bool CanStop() const;
    // Stops whatever runs and waits for the stream's worker (window closing).
    void StopAndWait();
    CWedtStreams& Streams();

private:
    class Ui;
    std::unique_ptr<Ui> ui_;
    std::unique_ptr<CWedtStreams> streams_;
    CHq7WedtDoc& doc_;
};

}  // namespace hq::wedt
