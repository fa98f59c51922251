// The main frame's name for the worksheet view window (CHq7RomfView): the
// frame creates it with the document and the unit, calls InitialUpdate once
// the window is shown, and passes it every menu and update-UI event that
// the frame does not handle itself.
#pragma once

#include "Hq7RomfView.h"

class WorksheetViewWindow : public CHq7RomfView {
public:
    using CHq7RomfView::CHq7RomfView;
};
