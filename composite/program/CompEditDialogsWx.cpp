/*
 * Implements the composite editing dialogs and the cell clipboard with wxWidgets. Each Ask method
 * opens a modal batch dialog and copies its value into the caller's argument only when the dialog
 * ends with OK, so a cancel leaves the argument unchanged. RunProcessing and RunBusy run the work
 * inside a LongWork and hand it the LongWork's shared progress. The clipboard methods store and
 * read one raw byte block under the program's own format, and HasBlock reuses its last answer for
 * kClipboardAnswerMs.
 */
#include "CompEditDialogsWx.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/time.h>

#include "CompBatchDlgs.h"
#include "MultiFileDialog.h"
#include "ProcessingDlg.h"
#include "hq/ui/WxChooser.h"

namespace {

// Built from the same name on each call, so PutBlock, GetBlock and HasBlock all use one format.
wxDataFormat CellFormat() { return wxDataFormat(hq::comp::kClipFormatName); }

// How long an answer of the system clipboard is kept.
constexpr long long kClipboardAnswerMs = 500;

}  // namespace

std::optional<std::vector<std::string>> WxCompEditDialogs::ChooseVoiceFiles(const std::string& title,
                                                                            const std::string& folder) {
    CMultiFileDialog dialog(parent_, title, folder, true);
    // Any result other than OK, a cancel included, gives nullopt.
    if (hq::ui::ShowFileChooser(dialog) != wxID_OK) return std::nullopt;
    return dialog.Paths();
}

std::optional<std::string> WxCompEditDialogs::ChooseVoiceFile(const std::string& title, const std::string& folder) {
    CMultiFileDialog dialog(parent_, title, folder, false);
    if (hq::ui::ShowFileChooser(dialog) != wxID_OK) return std::nullopt;
    return dialog.Paths().front();
}

std::optional<std::string> WxCompEditDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
    return folders_.Choose(parent_, title, startFolder);
}

bool WxCompEditDialogs::AskAmplitude(int& ratio) {
    CAmplitudeAllDlg dialog(parent_, prompt_, ratio);
    if (dialog.ShowModal() != wxID_OK) return false;
    // The ratio is written only after OK; on a cancel the caller keeps its value, which also
    // filled the dialog.
    ratio = dialog.ratio;
    return true;
}

bool WxCompEditDialogs::AskInsertSilence(hq::comp::InsertSilenceParams& params) {
    CInsertSilenceAllDlg dialog(parent_, prompt_);
    if (dialog.ShowModal() != wxID_OK) return false;
    params = dialog.params;
    return true;
}

bool WxCompEditDialogs::AskRename(hq::comp::RenameParams& params) {
    CRenameDlg dialog(parent_, prompt_);
    if (dialog.ShowModal() != wxID_OK) return false;
    params = dialog.params;
    return true;
}

bool WxCompEditDialogs::RunProcessing(const std::function<void(hq::Progress&)>& work) {
    // The work captures progress by reference, which stays valid because longWork outlives Run.
    hq::ui::LongWork longWork(parent_, ProcessingLook());
    hq::ui::SharedProgress& progress = longWork.Progress();
    return longWork.Run([&] { work(progress); });
}

bool WxCompEditDialogs::RunBusy(const std::string& what, const std::function<void(hq::Progress&)>& work) {
    hq::ui::LongWork longWork(parent_, ProcessingLook(std::chrono::milliseconds(100)));
    hq::ui::SharedProgress& progress = longWork.Progress();
    // For what = "Loading" the text reads "Loading..." before the work starts.
    progress.SetText(what + "...");
    return longWork.Run([&] { work(progress); });
}

bool WxCompClipboard::PutBlock(const hq::Bytes& block) {
    wxClipboardLocker lock;
    if (!lock) return false;
    // The clipboard takes ownership of the data object given to SetData.
    auto* data = new wxCustomDataObject(CellFormat());
    data->SetData(block.size(), block.data());
    // Clears HasBlock's cached answer so the first query after a copy asks the clipboard again.
    askedAt_ = -1;
    return wxTheClipboard->SetData(data);
}

std::optional<hq::Bytes> WxCompClipboard::GetBlock() {
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(CellFormat())) return std::nullopt;
    wxCustomDataObject data(CellFormat());
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    // The bytes are copied into a new Bytes, since the data object's buffer is freed when this
    // function returns.
    const auto* p = static_cast<const std::uint8_t*>(data.GetData());
    return hq::Bytes(p, p + data.GetSize());
}

bool WxCompClipboard::HasBlock() {
    const long long now = wxGetLocalTimeMillis().GetValue();
    // The cache holds only if the clock has not gone back; e.g. asked at 1000 ms, a call at 1400
    // reuses the answer and one at 1500 asks again.
    if (askedAt_ >= 0 && now >= askedAt_ && now - askedAt_ < kClipboardAnswerMs) return hasBlock_;
    wxClipboardLocker lock;
    // A clipboard that cannot be opened counts as having no block, and that answer is cached as
    // well.
    hasBlock_ = !!lock && wxTheClipboard->IsSupported(CellFormat());
    askedAt_ = now;
    return hasBlock_;
}
