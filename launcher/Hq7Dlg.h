// The launcher's window: a borderless skin with six picture buttons that
// start the suite's programs, open the support page and close the
// launcher.  It is dragged by any point of its surface, remembers its
// position and configures the unit's FPGA for recording and playback when
// it opens, without any message.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include "hq/ui/DialogPlacement.h"

class CUnitBoard;

namespace hq7 {
class SkinButton;
}

class CHq7Dlg : public wxDialog {
public:
    // How the window starts programs and opens the support page; the
    // program passes wxExecute and the default browser, tests a recorder.
    struct Actions {
        std::function<void(const std::vector<std::string>& argv)> startProgram;
        // False when no browser could be started.
        std::function<bool(const std::string& address)> openPage;
        // Shows an error; without it, a message box with the stop icon.
        std::function<void(const std::string& text)> showError;
    };

    // `programFolder` holds the sibling programs; `fpgaFile` is the record
    // and playback configuration "RecPlay.bin"; `supportAddress` is the
    // support page (empty: its button is disabled).
    CHq7Dlg(CUnitBoard& board, std::filesystem::path programFolder, std::filesystem::path fpgaFile,
            std::string supportAddress, Actions actions);

    // Result of the FPGA load at start (LoadFpga's code; -2 when the file
    // could not be opened, UNIT_FPGA_NOT_DELIVERED when memory ran out while
    // it was read).  Nothing is shown either way.
    int fpgaResult = -2;

    hq7::SkinButton* Button(int id) const;
    const wxBitmap& Skin() const { return skin_; }
    const std::filesystem::path& ProgramFolder() const { return programFolder; }

    // Saves the position as the window closes.
    void EndModal(int code) override;
    // "Window Position"/"Pos" from the window's place.
    void SavePosition();

protected:
    // Notes where the window asks to be while its first placement settles.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void LoadFpga();
    void OnButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void ShowAbout();

    CUnitBoard& board_;
    std::filesystem::path programFolder;
    std::filesystem::path fpgaFile_;
    std::string supportAddress_;
    Actions actions_;
    wxBitmap skin_;
    std::array<hq7::SkinButton*, 6> buttons_{};
    bool dragging_ = false;
    wxPoint dragOffset_;
    hq::ui::KeepPlaceWhileSettling placing_{this};
};
