// The composite document's file commands (New, Open, Save, Save As, Exit),
// the relocation of missing voice files and the refresh of the cells'
// voice information from their files.
#include <cstdio>
#include <map>
#include <new>

#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/comp/CmbFile.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/VoiceInfo.h"

namespace hq {

using namespace comp;

namespace {

std::string Format(const char* format, const std::string& text) {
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
    if (!chooser_) return false;
    const auto chosen = chooser_->ChooseOpenFile(kOpenTitle, lastFolder1);
    if (!chosen) return false;
    return OpenDocument(*chosen);
}

bool CHq7CompDoc::OpenDocument(const std::string& path) {
    if (playing) return false;
    try {
        // The file is parsed on the side; the document changes only once all
        // of it has been read.
        CmbContents contents;
        std::string problem;
        switch (ReadCmbFile(path, contents, &problem)) {
        case CmbReadResult::OpenFailed:
            prompt_.Error(WithDetail(kFileOpenError, PathAndProblem(path, problem)));
            return false;
        case CmbReadResult::Invalid:
            prompt_.Error(WithDetail(kInvalidWorksheet, PathAndProblem(path, problem)));
            return false;
        case CmbReadResult::Ok:
            break;
        }
        // What taking the worksheet in changes, kept so that running out of
        // memory part way gives the document back as it was.
        const std::array<PageHeader, kCompPages> headersBefore = pageHeaders;
        std::vector<CompCell> cellsBefore = cells;
        std::vector<std::string> foldersBefore = relocationFolders;
        std::string pathBefore = pathName, lastFolderBefore = lastFolder1;
        const CompViewState viewBefore = view;
        const bool untitledBefore = untitled, modifiedBefore = modified;
        const bool stored = PushSnapshot(kUndoKindOpen, kUndoOpenLabel) && undo.Enabled();
        try {
            TakeIn(path, contents);
        } catch (const std::bad_alloc&) {
            pageHeaders = headersBefore;
            cells.swap(cellsBefore);
            relocationFolders.swap(foldersBefore);
            pathName.swap(pathBefore);
            lastFolder1.swap(lastFolderBefore);
            view = viewBefore;
            untitled = untitledBefore;
            modified = modifiedBefore;
            if (stored) undo.PopEntry(1);
            UpdateFlags();
            ComputeSelectionTotals();
            throw;
        }
    } catch (const std::bad_alloc&) {
        prompt_.Error(OutOfMemoryMessage(kFileReadError, path));
        events_->ViewReset();
        events_->TitleChanged(Title());
        NotifyRepaint();
        return false;
    }
    return true;
}

void CHq7CompDoc::TakeIn(const std::string& path, CmbContents& contents) {
    OnNewDocument();
    pageHeaders = contents.headers;
    cells = std::move(contents.cells);
    lastFolder1 = FolderOf(path);
    playing = 0;
    UpdateFlags();
    ComputeSelectionTotals();
    RefreshCellInfo();
    UpdateFlags();
    ComputeSelectionTotals();
    pathName = path;
    untitled = false;
    modified = false;
    events_->TitleChanged(Title());
    events_->AddRecentFile(path);
    NotifyRepaint();
}

bool CHq7CompDoc::WriteWorksheet(const std::string& path) {
    std::error_code error;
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

void CHq7CompDoc::RemoveCellsNamed(const std::string& path) {
    for (int p = 0; p < kCompPages; ++p) {
        for (int x = 0; x < kCompColumns; ++x) {
            auto& count = pageHeaders[p].counts[x];
            int y = 0;
            while (y < count) {
                if (Cell(p, x, y).path != path) {
                    ++y;
                    continue;
                }
                for (int r = y; r + 1 < count; ++r) Cell(p, x, r) = Cell(p, x, r + 1);
                Cell(p, x, count - 1).Clear();
                --count;
            }
        }
    }
}

void CHq7CompDoc::RelocateMissingFiles() {
    for (int p = 0; p < kCompPages; ++p) {
        for (int x = 0; x < kCompColumns; ++x) {
            int y = 0;
            while (y < Count(p, x)) {
                CompCell& cell = Cell(p, x, y);
                VoiceInfo cellInfo;
                const VoiceInfoResult why = cell.HasFile() ? ReadVoiceInfo(cell.path, cellInfo) : VoiceInfoResult::Ok;
                if (why == VoiceInfoResult::Ok) {
                    ++y;
                    continue;
                }
                const std::string oldPath = cell.path;
                const std::string fileName = FileNameOf(oldPath);
                bool found = false;
                for (const std::string& folder : relocationFolders) {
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
                if (picker_ && picker_->PickReplacementFile(replacement, Format(kChangeToFormat, oldPath))) {
                    if (static_cast<int>(relocationFolders.size()) < kMaxRelocationFolders)
                        relocationFolders.push_back(FolderOf(replacement.path));
                    for (CompCell& other : cells) {
                        if (other.path != oldPath) continue;
                        other.path = replacement.path;
                        other.name = replacement.name;
                        other.fs = replacement.fs;
                        other.samples = replacement.samples;
                        other.stereo = replacement.stereo;
                        other.bufferOffset = -1;
                    }
                    cell.selected = 0;
                    ++y;
                } else {
                    // Every cell naming the missing file goes; the scan goes
                    // on with the cell that moved up into this row.
                    RemoveCellsNamed(oldPath);
                }
            }
        }
    }
}

void CHq7CompDoc::RefreshCellInfo() {
    RelocateMissingFiles();
    std::map<std::string, std::pair<VoiceInfoResult, VoiceInfo>> known;
    for (int p = 0; p < kCompPages; ++p) {
        for (int x = 0; x < kCompColumns; ++x) {
            for (int y = 0; y < Count(p, x); ++y) {
                CompCell& cell = Cell(p, x, y);
                if (!cell.HasFile()) continue;
                auto it = known.find(cell.path);
                if (it == known.end()) {
                    VoiceInfo info;
                    const VoiceInfoResult r = ReadVoiceInfo(cell.path, info);
                    it = known.emplace(cell.path, std::make_pair(r, info)).first;
                    if (r == VoiceInfoResult::OpenFailed || r == VoiceInfoResult::ReadFailed)
                        prompt_.Error(VoiceRefusalMessage(cell.path, r));
                }
                if (it->second.first != VoiceInfoResult::Ok) {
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
