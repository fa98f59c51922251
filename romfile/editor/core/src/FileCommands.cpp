// File menu: New, Open, Save, Save As and Copy Voice.
#include <set>
#include <system_error>
#include <vector>

#include "hq/AtomicFile.h"
#include "hq/romf/Hq7RomfDoc.h"
#include "hq/InputFile.h"
#include "hq/Paths.h"

namespace hq {

namespace {

// Copies src over dst through a temporary file, so that a failed copy
// leaves an existing dst as it was.
bool CopyVoiceFile(const std::filesystem::path& src, const std::filesystem::path& dst) {
    InputFile in(src);
    if (!in) return false;
    AtomicFile out(dst);
    if (!out.Open()) return false;
    std::vector<std::uint8_t> chunk(1 << 20);
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        const auto n = static_cast<std::size_t>(in.gcount());
        if (n > 0 && !out.Write(std::span<const std::uint8_t>(chunk.data(), n))) return false;
    }
    if (in.bad()) return false;
    return out.Commit();
}

}  // namespace

void CHq7RomfDoc::OnFileNew() {
    if (!CanRunCommand()) return;
    if (!SaveModified()) return;
    PushUndo(WorksheetUndoKind::New);
    OnNewDocument();
    NotifyDevice();
}

void CHq7RomfDoc::OnFileOpen() {
    if (!CanRunCommand()) return;
    if (!SaveModified()) return;
    FileChoice choice;
    choice.title = kOpenTitle;
    choice.filter = kOpenFilter;
    choice.initialFolder = doc_.LastAccessFolder;
    const std::optional<std::string> path = dialogs_.ChooseOpenFile(choice);
    if (!path) {
        NotifyReset();
        return;
    }
    OpenDocumentFile(*path, false);
}

bool CHq7RomfDoc::WriteTo(const std::string& path) {
    std::string written;
    if (!WriteWorksheet(doc_, path, prompt_, &written)) return false;
    doc_.PathName = written;
    doc_.DocName = StemOf(written);
    imported_ = false;
    modified_ = false;
    NotifyTitle();
    return true;
}

int CHq7RomfDoc::OnFileSave() {
    if (!CanRunCommand()) return 0;
    // A new worksheet, or one read from an older kind of file, has no
    // ".rmf" of its own yet: the user names it.
    if (NeedsSaveAs()) return OnFileSaveAs();
    return WriteTo(doc_.PathName) ? 1 : 0;
}

int CHq7RomfDoc::OnFileSaveAs() {
    if (!CanRunCommand()) return 0;
    FileChoice choice;
    choice.title = kSaveTitle;
    choice.filter = kSaveFilter;
    choice.initialFolder = doc_.LastAccessFolder;
    choice.initialName = doc_.DocName;
    std::optional<std::string> path = dialogs_.ChooseSaveFile(choice);
    if (!path || path->empty()) return 0;
    if (!WriteTo(*path)) return 0;
    doc_.LastAccessFolder = FolderOf(doc_.PathName);
    recent_.Add(doc_.PathName);
    for (DocumentObserver* o : std::vector(observers_)) o->RecentFilesChanged();
    return 1;
}

void CHq7RomfDoc::OnFileCopyVoice() {
    const std::optional<std::string> chosen = dialogs_.ChooseFolder(kFolderTitle, FolderOf(doc_.PathName));
    if (!chosen || chosen->empty()) return;
    const std::filesystem::path destination(*chosen);

    std::vector<std::string> failed;
    std::set<std::string> reported;
    for (const WorksheetLine& line : doc_.Lines) {
        if (line.used == 0 || line.kind != LineKind::Voice) continue;
        const std::string source = ReadText(line.path);
        if (source.empty()) continue;
        const std::filesystem::path target = destination / FileNameOf(source);
        std::error_code ec;
        // The voice already is the file in the destination: nothing to copy.
        if (std::filesystem::equivalent(source, target, ec) && !ec) continue;
        if (!CopyVoiceFile(source, target) && reported.insert(source).second) failed.push_back(source);
    }
    if (failed.empty()) {
        prompt_.Notice(kMsgCopyComplete);
        return;
    }
    std::string text = kMsgCopyFailed;
    for (const std::string& f : failed) text += "\n" + f;
    prompt_.Warning(text);
}

}  // namespace hq
