// The Page Map dialog: a miniature of the current page with a frame around
// the part the view shows; the frame follows the mouse, a left click takes
// its place, a right click cancels.
#pragma once

#include <optional>

#include <wx/dialog.h>

#include "hq/comp/CompPageMap.h"

class CPageMapDlg : public wxDialog {
public:
    // columns and rows: the cells the view shows (at most 30 each).
    CPageMapDlg(wxWindow* parent, const hq::CHq7CompDoc& doc, int firstColumn, int firstRow, int columns, int rows);

    int firstColumn;
    int firstRow;

    // The mouse as the window reports it (also driven by the tests).
    void MouseMove(int px, int py);
    void LeftDown();
    void RightDown();

    hq::PageMapGeometry Geometry() const;
    // The frame while the mouse tracks it.
    std::optional<hq::GridRect> Frame() const;

private:
    void OnPaint(wxPaintEvent& event);

    const hq::CHq7CompDoc& doc_;
    int columns_;
    int rows_;
    bool tracking_ = false;
    wxWindow* frameWindow_ = nullptr;
};
