// The worksheet view window: shows the document's lines and carries out
// the view's commands.  The main frame creates it with the document, calls
// InitialUpdate once the window is shown, and passes it every menu and
// update-UI event that the frame does not handle itself (Edit, Operation
// and the view's keys).
//
// This window is a plain list of the used lines; the full worksheet view
// (columns, selection, mouse and the line commands) takes its place.
#pragma once

#include <wx/dcbuffer.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include "hq/Hq7RomfDoc.h"
#include "hq/UnitBoard.h"

inline constexpr int kWorksheetRowHeight = 21;

class WorksheetViewWindow : public wxScrolledCanvas, public hq::DocumentObserver {
public:
    WorksheetViewWindow(wxWindow* parent, hq::CHq7RomfDoc& doc, CUnitBoard& board);
    ~WorksheetViewWindow() override;

    // The view's first update: scroll sizes, first line, and the unit's
    // FPGA configured (a failure is reported and the program goes on).
    void InitialUpdate();

    // DocumentObserver
    void WorksheetReset() override;
    void WorksheetChanged() override;

    hq::CHq7RomfDoc& Document() { return doc_; }

private:
    void OnPaint(wxPaintEvent& event);

    hq::CHq7RomfDoc& doc_;
    CUnitBoard& board_;
};


inline WorksheetViewWindow::WorksheetViewWindow(wxWindow* parent, hq::CHq7RomfDoc& doc, CUnitBoard& board)
    : wxScrolledCanvas(parent, wxID_ANY), doc_(doc), board_(board) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WorksheetViewWindow::OnPaint, this);
    doc_.AddObserver(this);
}

inline WorksheetViewWindow::~WorksheetViewWindow() { doc_.RemoveObserver(this); }

inline void WorksheetViewWindow::InitialUpdate() {
    SetScrollRate(0, kWorksheetRowHeight);
    SetVirtualSize(600, kWorksheetRowHeight * (static_cast<int>(hq::kWorksheetLineCount) + 1));
    Scroll(0, 0);
    doc_.LoadFpgaAtStart(board_);
}

inline void WorksheetViewWindow::WorksheetReset() {
    Scroll(0, 0);
    Refresh();
}

inline void WorksheetViewWindow::WorksheetChanged() { Refresh(); }

inline void WorksheetViewWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText("Line   User Adrs   Phrase   Name", 4, 2);
    const auto& lines = doc_.Doc().Lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int y = kWorksheetRowHeight * static_cast<int>(i + 1) + 2;
        if (lines[i].used == 0) {
            dc.DrawText(wxString::Format("%4d", static_cast<int>(i)), 4, y);
            continue;
        }
        dc.DrawText(wxString::Format("%4d      %03X         %03X      %s", static_cast<int>(i), lines[i].userAddress,
                                     lines[i].phraseNumber, wxString::FromUTF8(hq::ReadText(lines[i].name))),
                    4, y);
    }
}
