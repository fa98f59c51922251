// The windows' one pump while a stream plays or records on the window
// thread: the wave editor's and composite playback's poll loops call it
// between their polls.
#pragma once

namespace hq::ui {

// Lets the waiting window events through (Stop and Cancel among them),
// keeps the commands' enable state current (idle processing) and gives
// the processor up for a moment.  False once the program is closing (its
// top window is gone or being deleted), so that the stream stops.
bool PumpStreamWindows();

}  // namespace hq::ui
