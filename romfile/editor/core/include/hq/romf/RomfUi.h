// What the ROM file editor's document commands need from the windows: file
// and folder choosers, its dialogs and the notices that the view and the
// main frame act on.  The program backs them with wxWidgets; tests script
// them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hq/romf/Ctrl3522.h"
#include "hq/romf/EncodeVoice.h"
#include "hq/romf/MakeRomFile.h"
#include "hq/Prompt.h"
#include "hq/romf/SelectDeviceModel.h"
#include "hq/romf/SetupPages.h"
#include "hq/romf/WorksheetFiles.h"

namespace hq {

class RomfDialogs : public FileChooser {
public:
    // The open-file dialog (File > Open, and the search for a moved voice
    // file) comes from FileChooser.
    // The save-file dialog with an overwrite prompt; nothing when cancelled.
    // A name without an extension comes back with the filter's.
    virtual std::optional<std::string> ChooseSaveFile(const FileChoice& choice) = 0;
    // The folder browser; nothing when cancelled or no file-system folder.
    // Opens in the folder chosen last, else in `startFolder`.
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
    // "Select Device" and "Setup": false on Cancel, values changed on OK.
    virtual bool SelectDevice(SelectDeviceValues& values) = 0;
    virtual bool Setup(SetupValues& values) = 0;
    // "Information": the text in a fixed-width font, modal.
    virtual void ShowInformation(const std::string& text) = 0;
    // Create ROM File: its dialogs, its progress dialog and the per-voice
    // noise-reduction question (null: none).
    virtual MakeRomUi& RomFileUi() = 0;
    virtual Progress& RomFileProgress() = 0;
    virtual NoiseReductionAsk* VoiceNoiseReduction() { return nullptr; }
    // Create > Control ROM: the choice of the information file, and the
    // command's work, run to its end (off the window thread, with the wait
    // cursor and, once it lasts, a progress window).
    virtual OpenFileChooser& InformationFileChooser() = 0;
    virtual void RunControlRomWork(const std::function<void()>& work) { work(); }
};

// What the document tells the windows.  Every member does nothing unless
// overridden; a window registers itself with CHq7RomfDoc::AddObserver.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    // A new or newly opened worksheet: go to the first line, scroll to the
    // start and redraw.
    virtual void WorksheetReset() {}
    // Lines, columns or colours changed: redraw.
    virtual void WorksheetChanged() {}
    // Path, name or modified flag changed: new window title.
    virtual void TitleChanged() {}
    // The Undo menu item's text.
    virtual void UndoLabelChanged(const std::string& /*label*/) {}
    virtual void RecentFilesChanged() {}
    // The chip changed (status bar's chip pane).
    virtual void DeviceChanged() {}
};

}  // namespace hq
