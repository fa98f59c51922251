// Register, Register All and the replacement-file picker.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "hq/FolderEntries.h"
#include "hq/Format.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/comp/CompEditCommands.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/CompSelection.h"
#include "hq/comp/VoiceInfo.h"

namespace hq::comp {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char keeps std::tolower from getting negative values for bytes above
    // 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The files of a folder whose extension is `ext` in any case, by name.
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    // Errors from listing the folder and from each type check are ignored; such entries are just
    // left out.
    std::error_code ec;
    for (const fs::path& entry : FolderEntries(folder, ec)) {
        std::error_code typeEc;
        if (!fs::is_regular_file(entry, typeEc)) continue;
        const std::string path = entry.string();
        // The extension is lowered before comparing, so `ext` must be passed in lower case ("PCM"
        // files match ".pcm").
        if (Lower(ExtensionOf(path)) == ext) out.push_back(path);
    }
    // Sorted by the full path string, which is case-sensitive.
    std::sort(out.begin(), out.end());
    return out;
}

// The files of a folder that Register All could not read: each with why,
// the first kMaxListed of them.
std::string RefusedFilesMessage(const std::vector<std::pair<std::string, VoiceInfoResult>>& refused) {
    constexpr std::size_t kMaxListed = 10;
    std::string detail = "Not registered:";
    // With 13 refused files, the first 10 are listed and then "... and 3 more files.".
    for (std::size_t i = 0; i < refused.size() && i < kMaxListed; ++i) {
        const auto& [path, result] = refused[i];
        const std::string reason = VoiceRefusalReason(path, result);
        // The " - reason" part is left off when the reason is empty.
        detail += "\n" + FileNameOf(path) + (reason.empty() ? "" : " - " + reason);
    }
    if (refused.size() > kMaxListed) detail += Format("\n... and %d more files.", static_cast<int>(refused.size() - kMaxListed));
    return WithDetail(kFileReadError, detail);
}

}  // namespace

bool IsSupportedRate(int fs) {
    static constexpr int kRates[] = {4000,  5300,  6000,  6400,  8000,  10600, 11025, 12000, 12800,
                                     16000, 21300, 22050, 25600, 32000, 42700, 44100, 48000};
    // The rate must match one of the listed rates exactly: 44100 passes, 44000 does not.
    return std::find(std::begin(kRates), std::end(kRates), fs) != std::end(kRates);
}

bool CompEditCommands::FillCellFromFile(const std::string& path, CompCell& cell,
                                        const std::vector<std::string>& notRegistered) {
    VoiceInfo info;
    // On refusal one error names this file and the files that were to follow it, and `cell` is
    // left as it was.
    if (const VoiceInfoResult r = ReadVoiceInfo(path, info); r != VoiceInfoResult::Ok) {
        std::string message = VoiceRefusalMessage(path, r);
        if (!notRegistered.empty()) {
            message += "\nNot registered either:";
            for (const std::string& other : notRegistered) message += "\n" + other;
        }
        doc_.Prompt().Error(message);
        return false;
    }
    // The cell is reset to its defaults before the file's facts are written, so nothing from an
    // earlier cell remains.
    cell = CompCell{};
    cell.path = path;
    cell.name = StemOf(path);
    cell.fs = info.fs;
    cell.samples = info.samples;
    cell.stereo = info.stereo;
    return true;
}

void CompEditCommands::OnRegister() {
    if (doc_.playing) return;
    const std::optional<CellPos> target = GetFirstSelected(doc_);
    if (!target) return;
    const int x = target->column;
    int y = target->row;
    // An empty target means appending. The row snaps to the column's end, and the selection moves
    // to that row if it is on the page.
    const bool append = !doc_.PageCell(x, y).HasFile();
    if (append) {
        y = SnapToColumnEnd(doc_, x, y);
        ClearPageSelection(doc_);
        if (y < kCompRows) doc_.PageCell(x, y).selected = 1;
    }
    auto& count = doc_.pageHeaders[doc_.view.page].counts[x];
    // A full column, or a snapped row past the last one, is refused before any dialog opens.
    if (count >= kCompRows || y >= kCompRows) {
        doc_.Prompt().Error(kColumnFull);
        Finish(false);
        return;
    }
    char title[96];
    // The title shows page, column and row counting from 1.
    std::snprintf(title, sizeof title, kRegisterTitleFormat, doc_.view.page + 1, x + 1, y + 1);
    const auto chosen = dialogs_.ChooseVoiceFiles(title, doc_.lastFolder2);
    // Cancel, or an empty choice, returns before the snapshot, so no undo entry is left.
    if (!chosen || chosen->empty()) {
        Finish(false);
        return;
    }
    doc_.PushSnapshot(kUndoKindRegister, kUndoRegisterLabel);
    int n = static_cast<int>(chosen->size());
    // Extra files are clipped. With 28 cells and 5 files, n becomes 2, and the column-full error
    // follows at the end.
    const bool clipped = count + n > kCompRows;
    if (clipped) n = kCompRows - count;
    // Rows inside the column's occupied part make room for the new cells;
    // below it the files go to the column's end.
    const bool opening = y < count;
    if (opening) OpenRows(doc_, x, y, n);
    const int first = y;
    int registered = 0;
    for (std::size_t i = 0; i < chosen->size(); ++i) {
        const std::string& path = (*chosen)[i];
        // `count >= kCompRows` guards the row writes in case the column fills before n is reached.
        if (registered == n || count >= kCompRows) break;
        CompCell cell;
        // A refused file takes the files that were to follow it along.
        const std::size_t end = std::min(chosen->size(), i + static_cast<std::size_t>(n - registered));
        const std::vector<std::string> following(chosen->begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                 chosen->begin() + static_cast<std::ptrdiff_t>(end));
        if (!FillCellFromFile(path, cell, following)) break;
        doc_.PageCell(x, y) = cell;
        ++count;
        ++y;
        ++registered;
        if (append) {
            // The cell after the new ones is the next place to register;
            // there is none after the column's last row.
            if (y < kCompRows) doc_.PageCell(x, y).selected = 1;
            doc_.lastFolder2 = FolderOf(path);
        }
    }
    // Rows opened for files that were not registered close up again.
    if (opening && registered < n) CloseRows(doc_, x, first + registered, n - registered);
    // The new cells are sorted only when all n were registered. The sort goes by name, then path,
    // both case-sensitive, unlike Register All.
    if (chosen->size() > 1 && registered == n) {
        std::stable_sort(doc_.cells.begin() + CompCellIndex(doc_.view.page, x, first),
                         doc_.cells.begin() + CompCellIndex(doc_.view.page, x, first + n),
                         [](const CompCell& a, const CompCell& b) {
                             if (a.name != b.name) return a.name < b.name;
                             return a.path < b.path;
                         });
    }
    Finish(true);
    // The clipping error comes after the document has been updated.
    if (clipped) doc_.Prompt().Error(kColumnFull);
}

void CompEditCommands::OnRegisterAll() {
    if (doc_.playing) return;
    // A modified document is replaced only after the user agrees.
    if (doc_.IsModified() && !doc_.Prompt().AskYesNo(kModifiedContinue)) return;
    std::optional<std::string> folder = dialogs_.ChooseFolder(kSelectFolderTitle, doc_.lastFolder2);
    if (!folder || folder->empty()) return;
    *folder = WithTrailingSeparator(*folder);
    // .pcm files come before .wav files, each sorted by path; the sort inside the work sets the
    // final order.
    std::vector<std::string> files = FilesWithExtension(*folder, ".pcm");
    const std::vector<std::string> waves = FilesWithExtension(*folder, ".wav");
    files.insert(files.end(), waves.begin(), waves.end());
    if (files.empty()) return;

    // The files are read off the window thread; the document takes them
    // afterwards.
    std::vector<CompCell> found;
    std::vector<std::pair<std::string, VoiceInfoResult>> refused;
    const bool ran = dialogs_.RunProcessing([&](Progress& p) {
        p.SetText(kRegisterAllText);
        p.SetRange(static_cast<long long>(files.size()));
        p.SetPos(0);
        long long pos = 0;
        for (const std::string& path : files) {
            // Reading stops once every cell of the document is taken. Remaining files are neither
            // read nor listed as refused.
            if (found.size() == static_cast<std::size_t>(kCompCellCount)) break;
            VoiceInfo info;
            const VoiceInfoResult r = ReadVoiceInfo(path, info);
            if (r != VoiceInfoResult::Ok) {
                refused.push_back({path, r});
            } else {
                CompCell& cell = found.emplace_back();
                cell.path = path;
                cell.name = StemOf(path);
                cell.fs = info.fs;
                cell.samples = info.samples;
                cell.stereo = info.stereo;
            }
            p.SetPos(++pos);
            p.Pump();
        }
        // Names and then paths, both without regard to case.
        std::stable_sort(found.begin(), found.end(), [](const CompCell& a, const CompCell& b) {
            const std::string an = Lower(a.name), bn = Lower(b.name);
            if (an != bn) return an < bn;
            return Lower(a.path) < Lower(b.path);
        });
    });
    // If the processing run reports false, the document is left untouched and no snapshot is
    // pushed.
    if (!ran) return;

    // The snapshot is taken before OnNewDocument, so it holds the contents as they were.
    doc_.PushSnapshot(kUndoKindRegister, kUndoRegisterAllLabel);
    doc_.OnNewDocument();
    for (std::size_t m = 0; m < found.size(); ++m) {
        doc_.cells[m] = std::move(found[m]);
        // Cells fill rows, then columns, then pages. With 30 rows and 30 columns per page, m=35
        // goes to page 0, column 1, row 5, and sets that column's count to 6. Each step rewrites
        // the count, so it ends at the last row plus one.
        const std::size_t page = m / kCompCellsPerPage;
        const std::size_t column = (m / kCompRows) % kCompColumns;
        doc_.pageHeaders[page].counts[column] = static_cast<std::uint16_t>(m % kCompRows + 1);
        doc_.anyRegistered = 1;
        doc_.SetModified(true);
    }
    doc_.UpdateFlags();
    doc_.ComputeSelectionTotals();
    doc_.RefreshCellInfo();
    doc_.UpdateFlags();
    doc_.ComputeSelectionTotals();
    // Refused files are reported once, after the document has been filled.
    if (!refused.empty()) doc_.Prompt().Error(RefusedFilesMessage(refused));
}

bool CompReplacementPickerImpl::PickReplacementFile(CompCell& cell, const std::string& title) {
    // The dialog reopens after each refusal or unsupported rate, until a file is accepted or the
    // user cancels.
    for (;;) {
        const std::optional<std::string> path = dialogs_.ChooseVoiceFile(title, doc_.lastFolder2);
        if (!path) return false;
        VoiceInfo info;
        if (const VoiceInfoResult r = ReadVoiceInfo(*path, info); r != VoiceInfoResult::Ok) {
            doc_.Prompt().Error(VoiceRefusalMessage(*path, r));
            continue;
        }
        if (!IsSupportedRate(info.fs)) {
            doc_.Prompt().Error(WithDetail(kRateNotSupported, *path + Format("\nIts sampling rate is %d Hz.", int{info.fs})));
            continue;
        }
        cell.path = *path;
        const std::string fileName = FileNameOf(*path);
        // The name ends at the first dot of the file name, so "a.b.wav" gives "a".
        cell.name = fileName.substr(0, fileName.find('.'));
        cell.fs = info.fs;
        cell.samples = info.samples;
        cell.stereo = info.stereo;
        // The buffer offset is reset and the mark cleared. Other fields of `cell` are kept.
        cell.bufferOffset = -1;
        cell.selected = 0;
        doc_.lastFolder2 = FolderOf(*path);
        return true;
    }
}

}  // namespace hq::comp
