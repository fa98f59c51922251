// CHq7CompView: the grid of one page of the composite worksheet.  It paints
// what DrawGrid computes, double-buffered in its paint handler, scrolls by
// whole cells, selects cells with the mouse and shows the facts of the cell
// under the mouse and the selection totals in the status bar.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <wx/window.h>

#include "hq/comp/CompGrid.h"

class CHq7CompView : public wxWindow {
public:
    CHq7CompView(wxWindow* parent, hq::CHq7CompDoc& doc);

    // Sizes and scroll bars after the document or the window changed.
    void OnUpdate();
    hq::GridGeometry Geometry() const { return geometry_; }
    // Repaints one cell, highlighted as playing or not.
    void DrawCell(int column, int row, bool highlight);
    std::optional<hq::CellPos> PlayingCell() const { return playing_; }
    // Moves the first column and row shown and repaints.
    void ScrollTo(int firstColumn, int firstRow);

    // Status texts.
    void ShowCellInfo();
    void ShowTotals();
    void ShowPage();
    void SetPane(int pane, const std::string& text, int charWidth = 8);

    // The mouse as the window reports it (also driven by the tests).
    void MouseMove(int px, int py);
    void LeftDown(int px, int py, bool ctrl, bool shift);
    void LeftDoubleClick(int px, int py);
    void RightDown(int px, int py);

    int hitColumn = -2;
    int hitRow = -2;
    int clickColumn = -1;
    int clickRow = -1;
    int clickPage = 0;

    // The popup menu's items and their enable state come from the frame.
    std::function<void(wxMenu&)> preparePopup;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void HitTest(int px, int py);
    void ClampFirst();

    hq::CHq7CompDoc& doc_;
    hq::GridGeometry geometry_;
    std::optional<hq::CellPos> playing_;
    wxPoint mousePoint_;
};
