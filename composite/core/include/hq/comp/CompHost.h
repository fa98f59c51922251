// What the composite document asks of the program around it: its settings
// store, file choosers, the replacement-file picker and notices for the
// view.  The program backs them with wxWidgets; tests pass fakes.
#pragma once

#include <optional>
#include <string>

#include "hq/SettingsStore.h"
#include "hq/comp/CompCell.h"

namespace hq {

// File dialogs of the worksheet commands; nullopt when cancelled.
class CompFileChooser {
public:
    virtual ~CompFileChooser() = default;
    // Open dialog: default extension "cmb", filter "Worksheet Files (*.cmb)".
    virtual std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string& folder) = 0;
    // Save dialog with the same filter, asking before overwriting.
    virtual std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                                      const std::string& fileName) = 0;
};

// The replacement-file picker: lets the user choose a readable voice file
// of a supported rate for `cell` and fills the cell from it (path, name,
// fs, samples, stereo; bufferOffset -1; not selected).  False when the
// user cancelled.
class CompReplacementPicker {
public:
    virtual ~CompReplacementPicker() = default;
    virtual bool PickReplacementFile(CompCell& cell, const std::string& title) = 0;
};

// Notices from the document to the windows; every one is optional.
class CompDocEvents {
public:
    virtual ~CompDocEvents() = default;
    // The view's page, scroll positions and selection state were reset.
    virtual void ViewReset() {}
    // The cells changed: repaint the grid and the totals.
    virtual void Repaint() {}
    // The document's title changed (after New, Open or Save As).
    virtual void TitleChanged(const std::string& /*title*/) {}
    // A worksheet was opened or saved under this path (recent-file list).
    virtual void AddRecentFile(const std::string& /*path*/) {}
    // The text of the Undo menu item changed.
    virtual void UndoLabelChanged(const std::string& /*label*/) {}
};

}  // namespace hq
