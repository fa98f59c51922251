// CHq7CompDoc: the composite worksheet (8 pages of 30 x 30 voice cells),
// its file commands, the relocation of voice files that moved, the
// document-wide bookkeeping the view and the editing commands rely on, the
// sample buffers of the playback engine, the undo store and the settings.
//
// Plain C++: every question, message and file dialog goes through the
// interfaces of CompHost.h and the UserPrompt, so tests run it headless.
// All members are used on the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hq/Prompt.h"
#include "hq/Undo.h"
#include "hq/comp/CompCell.h"
#include "hq/comp/CompHost.h"
#include "hq/comp/CompSettings.h"

namespace hq {

// What the grid view shows and what the document keeps for it: the page,
// the first column and row shown, and the selection facts of UpdateFlags.
struct CompViewState {
    int page = 0;             // 0..7
    int firstColumn = 0;      // 0..29
    int firstRow = 0;         // 0..29
    int anySelected = 0;      // any cell of the document selected
    int anySelectedRegistered = 0;  // any selected cell names a file
    int anchorColumn = -1;    // anchor of shift-click selection; -1 none
    int anchorRow = -1;
    bool operator==(const CompViewState&) const = default;
};

// One worksheet as the document holds it: its pages and cells, what is
// kept about them (the selection totals and flags, the map of the samples
// loaded into the document's sample store, the folders in which moved
// voice files were found) and the view's place on them.  An open makes the
// worksheet it reads ready as one of these beside the document and puts
// it in place whole once it is complete.
struct CompWorksheet {
    CompCell& Cell(int page, int column, int row) { return cells[CompCellIndex(page, column, row)]; }
    const CompCell& Cell(int page, int column, int row) const { return cells[CompCellIndex(page, column, row)]; }
    // Occupied rows of a column.
    int Count(int page, int column) const { return pageHeaders[page].counts[column]; }

    // anyRegistered and the view's selection flags, from all cells.
    void UpdateFlags();
    // selectedSamples and selectedSeconds, from the view's current page.
    void ComputeSelectionTotals();
    // The headers and the cell table as undo snapshot bytes, and back
    // (bytes too short are not taken).
    std::vector<std::uint8_t> EncodeHeaders() const;
    std::vector<std::uint8_t> EncodeCells() const;
    void DecodeHeaders(const std::vector<std::uint8_t>& bytes);
    void DecodeCells(const std::vector<std::uint8_t>& bytes);

    std::array<PageHeader, kCompPages> pageHeaders{};
    std::vector<CompCell> cells = std::vector<CompCell>(kCompCellCount);
    std::int32_t selectedSamples = 0;
    double selectedSeconds = 0.0;
    // First free sample of the sample store: the samples of every loaded
    // cell (bufferOffset not -1) lie below it.
    std::int32_t fillPosition = 0;
    int anyRegistered = 0;
    std::vector<std::string> relocationFolders;  // at most 20
    CompViewState view;

    bool operator==(const CompWorksheet&) const = default;
};

class CHq7CompDoc : public CompWorksheet {
public:
    // Reads the settings (LoadSettings), allocates the buffers and prepares
    // the undo store in this process's own undo folder, then starts as a
    // new document.  `settings` may be null (defaults, nothing written).
    CHq7CompDoc(UserPrompt& prompt, SettingsStore* settings);
    // Writes the settings (SaveSettings; dropped when they cannot be
    // written).
    ~CHq7CompDoc();
    CHq7CompDoc(const CHq7CompDoc&) = delete;
    CHq7CompDoc& operator=(const CHq7CompDoc&) = delete;

    void SetChooser(CompFileChooser* chooser) { chooser_ = chooser; }
    void SetPicker(CompReplacementPicker* picker) { picker_ = picker; }
    void SetEvents(CompDocEvents* events);
    UserPrompt& Prompt() { return prompt_; }

    // ---- cells and pages (CompWorksheet)
    // The cell of the view's current page.
    CompCell& PageCell(int column, int row) { return Cell(view.page, column, row); }

    // ---- file commands (each refused while playing; false = not done)
    // Resets every header and cell, the totals, the view and the name.
    void OnNewDocument();
    bool OnFileNew();
    bool OnFileOpen();
    // Reads a worksheet as the document (Open after its dialog, and the
    // command line, recent files and dropped files).  The worksheet is read
    // and its voice files looked at beside the document, which takes it
    // whole only once that is complete: a file refused, or memory that
    // runs out meanwhile, leaves the document as it was (false after "File
    // Read Error." with the file and the system's reason).  Memory that
    // runs out after, while the window is brought up to date (view, title,
    // recent files, repaint), leaves the worksheet open: true after
    // "Insufficient Memory Error." with the file, that it is open, and the
    // system's reason.
    bool OpenDocument(const std::string& path);
    // Saves under the document's path; an untitled document goes through
    // Save As.
    bool OnFileSave();
    bool OnFileSaveAs();
    // Writes the worksheet to `path` (no dialog); false after its message.
    bool WriteWorksheet(const std::string& path);
    // The Exit command's question: true when the program may go on closing.
    bool OnAppExit();
    // Before the main window closes with unsaved changes: offers to save
    // them.  True when the window may close.
    bool SaveModified();

    // ---- bookkeeping
    // RefreshCellInfo first relocates the files that went missing
    // (RelocateMissingFiles), asking the user through the picker; both work
    // on the document's worksheet or on one made ready beside it.
    void RelocateMissingFiles(CompWorksheet& sheet);
    void RefreshCellInfo(CompWorksheet& sheet);
    void RefreshCellInfo() { RefreshCellInfo(*this); }
    // Every occupied cell of all pages not loaded; the store empty.
    void ResetBufferMap();

    // ---- settings and Setup
    void LoadSettings();
    void SaveSettings();
    CompSetupValues SetupValues() const;
    // Applies the values of an accepted Setup dialog (with its undo
    // snapshot).  False when a buffer could not be allocated.
    bool ApplySetup(const CompSetupValues& values);
    // Makes the two buffers hold `newCapacity` samples; false after
    // "Insufficient Memory Error." with the system's reason, with both
    // emptied and capacity 0.  `newCapacity` stays the chosen size.
    bool ResizeBuffers(std::int32_t newCapacity);
    // Makes the buffers of the chosen size when their allocation failed
    // (at start or in Setup); true at once when they are there.  False
    // after ResizeBuffers' message.
    bool MakeBuffers();

    // ---- undo snapshots of headers and cells (kinds 0..8) and of Setup (9)
    bool PushSnapshot(int kind, const std::string& label);
    bool PushSetupSnapshot();
    // Undo: restores the newest snapshot and drops it; when the restore
    // failed, "Fail to undo error." and every snapshot is dropped, but when
    // memory ran out, that message with the system's reason and every
    // snapshot stays.  False when there was nothing to undo or the restore
    // failed.
    bool Undo();

    // ---- name
    std::string Title() const;  // "Untitled.CMB" or the file name
    const std::string& PathName() const { return pathName; }
    void SetModified(bool on = true) { modified = on; }
    bool IsModified() const { return modified; }

    // ---- data (names as the other parts of the program use them; the
    // worksheet's are those of CompWorksheet)
    std::int32_t capacity = 0;                // sample store size in 16-bit samples
    std::vector<std::int16_t> playBuffer;     // 2 x capacity
    std::vector<std::int16_t> sampleStore;    // capacity
    int playing = 0;                          // 1 while a playback runs; 0 is the Stop request
    CUndo undo;
    int monitorMode = 9;
    std::string lastFolder1;
    std::string lastFolder2;
    int checkFileTimes = 1;
    int dialogVariant = 0;                    // 1: meter with output level (unit revision above 200)
    int outGain = 0;                          // dB, even, -62..0
    std::array<int, 4> meterRect{-1, 0, 0, 0};
    std::array<int, 4> meterOutputRect{-1, 0, 0, 0};

    static constexpr int kMaxRelocationFolders = 20;

private:
    bool AskContinueIfModified();
    // Undo's work: memory that runs out throws std::bad_alloc.
    bool RestoreNewestSnapshot();
    static void RemoveCellsNamed(CompWorksheet& sheet, const std::string& path);
    void NotifyRepaint();

    UserPrompt& prompt_;
    SettingsStore* settings_;
    // The size of the buffers, in samples, as the settings or Setup last
    // chose it: capacity, or what MakeBuffers tries again.
    std::int32_t chosenCapacity_ = 0;
    CompFileChooser* chooser_ = nullptr;
    CompReplacementPicker* picker_ = nullptr;
    CompDocEvents* events_ = nullptr;
    CompDocEvents noEvents_;
    std::string pathName;
    bool untitled = true;
    bool modified = false;
};

}  // namespace hq
