// The ROM file editor's main window: the persistent main frame with the
// menu bar, tool bar and status bar, the worksheet document and its view
// window.  It carries out the document commands of the File, Create,
// Options and View menus and hands every other command to the view.
#pragma once

#include <memory>
#include <string>

#include "hq/romf/Hq7RomfDoc.h"
#include "hq/ui/MainFrame.h"
#include "hq/ui/WxPrompt.h"

class CUnitBoard;
class CHq7RomfView;
class WxLineDialogs;
class WxRomfDialogs;
namespace romf {
class WxLineClipboard;
}
class wxMenu;

class CRomfMainFrame : public CMainFrame, public hq::DocumentObserver {
public:
    // prompt: where messages go (null: message boxes over this window).
    CRomfMainFrame(CUnitBoard& board, hq::SettingsStore& settings, hq::UserPrompt* prompt = nullptr,
                   hq::CHq7RomfDoc::Options options = DefaultOptions());
    ~CRomfMainFrame() override;

    static hq::CHq7RomfDoc::Options DefaultOptions();

    hq::CHq7RomfDoc& Document() { return *doc_; }
    CHq7RomfView* View() { return view_; }
    WxRomfDialogs& Dialogs() { return *dialogs_; }
    // The line commands' dialogs (Register, Add No, Input No, Insert
    // Silence, Insert Beep).
    WxLineDialogs& LineDialogs() { return *lineDialogs_; }
    wxMenu* FileMenu() { return fileMenu_; }

    // Opens a worksheet dropped on the window or named on the command line.
    bool OpenFile(const std::string& path, bool askToSave = true);

    // DocumentObserver
    void TitleChanged() override;
    void UndoLabelChanged(const std::string& label) override;
    void RecentFilesChanged() override;

protected:
    // Commands the frame does not handle go to the view window.
    bool TryAfter(wxEvent& event) override;

private:
    void BindCommands();
    void OnClose(wxCloseEvent& event);
    void OnUpdateGuard(wxUpdateUIEvent& event);

    hq::ui::WxUserPrompt windowPrompt_;
    std::unique_ptr<WxRomfDialogs> dialogs_;
    std::unique_ptr<WxLineDialogs> lineDialogs_;
    std::unique_ptr<romf::WxLineClipboard> lineClipboard_;
    std::unique_ptr<hq::CHq7RomfDoc> doc_;
    CHq7RomfView* view_ = nullptr;
    wxMenu* fileMenu_ = nullptr;
    int recentShown_ = 0;
    bool forwarding_ = false;
};
