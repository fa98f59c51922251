// The composite document's file commands (New, Open, Save, Save As, Exit),
// the relocation of missing voice files and the refresh of the cells'
// voice information from their files.
#include <cstdio>
#include <map>
#include <new>
#include <system_error>
#include <type_traits>
#include <utility>

#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/comp/CmbFile.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/VoiceInfo.h"

namespace hq {

using namespace comp;

namespace {

// An open whose window could not be brought up to date for lack of memory.
constexpr const char* kOpenButNotShown =
    "The worksheet is open, but the window could not be brought up to date with it.";

std::string Format(const char* format, const std::string& text) {
    // The first call only measures the length. One extra char holds snprintf's terminator, which
    // pop_back then drops. format must take exactly one %s.
    std::string out(std::snprintf(nullptr, 0, format, text.c_str()) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, text.c_str());
    out.pop_back();
    return out;
}

}  // namespace

bool CHq7CompDoc::AskContinueIfModified() {
    if (!modified) return true;
    return prompt_.AskYesNo(kModifiedContinue);
}

// The snapshot comes before the clearing, so New can be undone. Refused while playing, or when the
// user declines to drop changes.
bool CHq7CompDoc::OnFileNew() {
    if (playing) return false;
    if (!AskContinueIfModified()) return false;
    PushSnapshot(kUndoKindNew, kUndoNewLabel);
    OnNewDocument();
    modified = false;
    NotifyRepaint();
    return true;
}

bool CHq7CompDoc::OnFileOpen() {
    if (playing) return false;
    if (!AskContinueIfModified()) return false;
    // Without a file chooser there is nothing to open.
    if (!chooser_) return false;
    const auto chosen = chooser_->ChooseOpenFile(kOpenTitle, lastFolder1);
    if (!chosen) return false;
    return OpenDocument(*chosen);
}

bool CHq7CompDoc::OpenDocument(const std::string& path) {
    if (playing) return false;
    try {
        // The worksheet is read and made ready beside the document, which
        // takes it only once it is complete.
        CmbContents contents;
        std::string problem;
        std::error_code openError;
        // Only Ok goes on. The two failures each show their own message and leave the document as
        // it was.
        switch (ReadCmbFile(path, contents, &problem, &openError)) {
        case CmbReadResult::OpenFailed:
            prompt_.Error(ReadErrorMessage(kFileOpenError, path, openError));
            return false;
        case CmbReadResult::Invalid:
            prompt_.Error(WithDetail(kInvalidWorksheet, PathAndProblem(path, problem)));
            return false;
        case CmbReadResult::Ok:
            break;
        }
        // A new worksheet that takes the file's pages and cells, and its
        // voice files as they are now.
        CompWorksheet opened;
        opened.pageHeaders = contents.headers;
        opened.cells = std::move(contents.cells);
        // May prompt the user, pick replacement files, or remove cells whose files are missing.
        RefreshCellInfo(opened);
        opened.UpdateFlags();
        opened.ComputeSelectionTotals();
        // The name and folder are copied before the point of no return, so their allocations can
        // fail only while the old worksheet is still in place.
        std::string name = path;
        std::string folder = FolderOf(path);
        // Pushed before the takeover, so Undo goes back to the worksheet open until now.
        PushSnapshot(kUndoKindOpen, kUndoOpenLabel);
        // Nothing from here on can fail.
        static_assert(std::is_nothrow_move_assignable_v<CompWorksheet>);
        static_cast<CompWorksheet&>(*this) = std::move(opened);
        pathName.swap(name);
        lastFolder1.swap(folder);
        untitled = false;
        modified = false;
        playing = 0;
    } catch (const std::bad_alloc&) {
        prompt_.Error(OutOfMemoryMessage(kFileReadError, path));
        return false;
    }
    // The worksheet is the document's now.  Memory that runs out while the
    // window is brought up to date leaves it open: the other steps are
    // still tried, and the message says that the worksheet is open.
    bool shown = true;
    // Each step is tried on its own, so one running out of memory does not skip the others.
    const auto show = [&](auto step) {
        try {
            step();
        } catch (const std::bad_alloc&) {
            shown = false;
        }
    };
    show([&] { events_->ViewReset(); });
    show([&] { events_->TitleChanged(Title()); });
    show([&] { events_->AddRecentFile(path); });
    show([&] { NotifyRepaint(); });
    if (!shown) {
        const std::string reason = SystemProblem(std::make_error_code(std::errc::not_enough_memory), FileAccess::Read);
        prompt_.Error(WithDetail(kInsufficientMemory, PathAndProblem(path, WithDetail(kOpenButNotShown, reason))));
    }
    // True even when the window lagged, since the worksheet is open.
    return true;
}

bool CHq7CompDoc::WriteWorksheet(const std::string& path) {
    std::error_code error;
    // pageHeaders and modified are left as they were when the write fails.
    switch (WriteCmbFile(path, pageHeaders, cells, &error)) {
    case CmbWriteResult::CreateFailed:
        prompt_.Error(WriteErrorMessage(kFileOpenError, path, error));
        return false;
    case CmbWriteResult::WriteFailed:
        prompt_.Error(WriteErrorMessage(kFileWriteError, path, error));
        return false;
    case CmbWriteResult::Ok:
        break;
    }
    // The headers now say version 5, as EncodeCmb wrote them.
    for (PageHeader& h : pageHeaders) h.version = 5;
    modified = false;
    return true;
}

bool CHq7CompDoc::OnFileSave() {
    if (playing) return false;
    // An untitled document has no place of its own yet: ask for one.
    if (untitled) return OnFileSaveAs();
    return WriteWorksheet(pathName);
}

// The folder, path, title and recent list change only after a successful write.
bool CHq7CompDoc::OnFileSaveAs() {
    if (playing) return false;
    if (!chooser_) return false;
    const auto chosen = chooser_->ChooseSaveFile(kSaveAsTitle, lastFolder1, Title());
    if (!chosen) return false;
    if (!WriteWorksheet(*chosen)) return false;
    lastFolder1 = FolderOf(*chosen);
    pathName = *chosen;
    untitled = false;
    events_->TitleChanged(Title());
    events_->AddRecentFile(pathName);
    return true;
}

bool CHq7CompDoc::OnAppExit() {
    if (playing) return false;
    return AskContinueIfModified();
}

// Yes saves, and for an untitled document that goes through Save As. A cancelled chooser there
// returns false, which stops the caller as Cancel does.
bool CHq7CompDoc::SaveModified() {
    if (playing) return false;
    if (!modified) return true;
    const MsgAnswer answer = prompt_.Show(Format("Save changes to %s?", Title()), MsgIcon::Exclamation,
                                          MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel) return false;
    if (answer == MsgAnswer::No) return true;
    return OnFileSave();
}

// ---- relocation and cell refresh

void CHq7CompDoc::RemoveCellsNamed(CompWorksheet& sheet, const std::string& path) {
    for (int p = 0; p < kCompPages; ++p) {
        for (int x = 0; x < kCompColumns; ++x) {
            // A reference into the page header, so each removal shortens the column itself.
            auto& count = sheet.pageHeaders[p].counts[x];
            int y = 0;
            // y does not advance after a removal, because the next cell moved into row y. Removing
            // A from [A, B, A] gives [B, A], then [B], with count 1.
            while (y < count) {
                if (sheet.Cell(p, x, y).path != path) {
                    ++y;
                    continue;
                }
                for (int r = y; r + 1 < count; ++r) sheet.Cell(p, x, r) = sheet.Cell(p, x, r + 1);
                sheet.Cell(p, x, count - 1).Clear();
                --count;
            }
        }
    }
}

void CHq7CompDoc::RelocateMissingFiles(CompWorksheet& sheet) {
    for (int p = 0; p < kCompPages; ++p) {
        for (int x = 0; x < kCompColumns; ++x) {
            int y = 0;
            while (y < sheet.Count(p, x)) {
                CompCell& cell = sheet.Cell(p, x, y);
                VoiceInfo cellInfo;
                // Cells without a file, and cells whose file reads as Ok, are passed over.
                const VoiceInfoResult why = cell.HasFile() ? ReadVoiceInfo(cell.path, cellInfo) : VoiceInfoResult::Ok;
                if (why == VoiceInfoResult::Ok) {
                    ++y;
                    continue;
                }
                const std::string oldPath = cell.path;
                const std::string fileName = FileNameOf(oldPath);
                bool found = false;
                // Earlier folders are tried first. Only this cell takes the first readable file;
                // others naming the old path are relocated when the scan reaches them.
                for (const std::string& folder : sheet.relocationFolders) {
                    const std::string candidate = folder + fileName;
                    VoiceInfo info;
                    if (ReadVoiceInfo(candidate, info) != VoiceInfoResult::Ok) continue;
                    cell.path = candidate;
                    cell.fs = info.fs;
                    cell.samples = info.samples;
                    cell.stereo = info.stereo;
                    cell.bufferOffset = -1;
                    found = true;
                    break;
                }
                if (found) {
                    ++y;
                    continue;
                }
                // The file named, and why it cannot be used where it is.
                prompt_.Error(WithDetail(Format(kNotFoundFormat, oldPath), VoiceRefusalReason(oldPath, why)));
                CompCell replacement = cell;
                // The picker edits a copy, so a cancelled pick leaves the cell unchanged.
                if (picker_ && picker_->PickReplacementFile(replacement, Format(kChangeToFormat, oldPath))) {
                    // At most kMaxRelocationFolders folders are kept, and later ones are not
                    // remembered.
                    if (static_cast<int>(sheet.relocationFolders.size()) < kMaxRelocationFolders)
                        sheet.relocationFolders.push_back(FolderOf(replacement.path));
                    // Every cell in the vector that names the old path takes the new file, on any
                    // page and past the counts too.
                    for (CompCell& other : sheet.cells) {
                        if (other.path != oldPath) continue;
                        other.path = replacement.path;
                        other.name = replacement.name;
                        other.fs = replacement.fs;
                        other.samples = replacement.samples;
                        other.stereo = replacement.stereo;
                        other.bufferOffset = -1;
                    }
                    // Only the cell that prompted the pick is deselected.
                    cell.selected = 0;
                    ++y;
                } else {
                    // Every cell naming the missing file goes; the scan goes
                    // on with the cell that moved up into this row.
                    RemoveCellsNamed(sheet, oldPath);
                }
            }
        }
    }
}

void CHq7CompDoc::RefreshCellInfo(CompWorksheet& sheet) {
    // Relocation goes first, so the map below sees the paths as they are after replacement and
    // removal.
    RelocateMissingFiles(sheet);
    std::map<std::string, std::pair<VoiceInfoResult, VoiceInfo>> known;
    for (int p = 0; p < kCompPages; ++p) {
        for (int x = 0; x < kCompColumns; ++x) {
            for (int y = 0; y < sheet.Count(p, x); ++y) {
                CompCell& cell = sheet.Cell(p, x, y);
                if (!cell.HasFile()) continue;
                auto it = known.find(cell.path);
                if (it == known.end()) {
                    VoiceInfo info;
                    // Each path is read once, and its result is reused for every cell naming it.
                    // Only open and read failures are shown, once per path; a NotWave file is
                    // cleared silently.
                    const VoiceInfoResult r = ReadVoiceInfo(cell.path, info);
                    it = known.emplace(cell.path, std::make_pair(r, info)).first;
                    if (r == VoiceInfoResult::OpenFailed || r == VoiceInfoResult::ReadFailed)
                        prompt_.Error(VoiceRefusalMessage(cell.path, r));
                }
                if (it->second.first != VoiceInfoResult::Ok) {
                    // The column's count is not reduced, so the row stays, now empty.
                    cell.Clear();  // keeps its row
                    continue;
                }
                cell.fs = it->second.second.fs;
                cell.samples = it->second.second.samples;
                cell.stereo = it->second.second.stereo;
            }
        }
    }
}

}  // namespace hq
