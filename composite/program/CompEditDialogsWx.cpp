#include "CompEditDialogsWx.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/time.h>

#include "CompBatchDlgs.h"
#include "ProcessingDlg.h"

namespace {

// The voice-file filter; the patterns also take upper-case extensions,
// which the file dialog would otherwise hide.
const char* const kVoiceWildcard = "Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm;*.WAV;*.PCM";

wxDataFormat CellFormat() { return wxDataFormat(hq::comp::kClipFormatName); }

// How long an answer of the system clipboard is kept.
constexpr long long kClipboardAnswerMs = 500;

}  // namespace

std::optional<std::vector<std::string>> WxCompEditDialogs::ChooseVoiceFiles(const std::string& title,
                                                                            const std::string& folder) {
    if (scriptedFiles) return scriptedFiles(title);
    wxFileDialog dialog(parent_, wxString::FromUTF8(title), wxString::FromUTF8(folder), "", kVoiceWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::string> out;
    for (const wxString& p : paths) out.push_back(p.utf8_string());
    return out;
}

std::optional<std::string> WxCompEditDialogs::ChooseVoiceFile(const std::string& title, const std::string& folder) {
    if (scriptedFiles) {
        const auto answer = scriptedFiles(title);
        if (!answer || answer->empty()) return std::nullopt;
        return answer->front();
    }
    wxFileDialog dialog(parent_, wxString::FromUTF8(title), wxString::FromUTF8(folder), "", kVoiceWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().utf8_string();
}

std::optional<std::string> WxCompEditDialogs::ChooseFolder(const std::string& title) {
    if (scriptedFolder) return scriptedFolder(title);
    wxDirDialog dialog(parent_, wxString::FromUTF8(title), "", wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().utf8_string();
}

bool WxCompEditDialogs::AskAmplitude(int& ratio) {
    CAmplitudeAllDlg dialog(parent_, prompt_, ratio);
    if (dialog.ShowModal() != wxID_OK) return false;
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

std::unique_ptr<hq::Progress> WxCompEditDialogs::OpenProcessing() {
    return std::make_unique<ProcessingProgress>(parent_);
}

bool WxCompClipboard::PutBlock(const hq::Bytes& block) {
    wxClipboardLocker lock;
    if (!lock) return false;
    auto* data = new wxCustomDataObject(CellFormat());
    data->SetData(block.size(), block.data());
    askedAt_ = -1;
    return wxTheClipboard->SetData(data);
}

std::optional<hq::Bytes> WxCompClipboard::GetBlock() {
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(CellFormat())) return std::nullopt;
    wxCustomDataObject data(CellFormat());
    if (!wxTheClipboard->GetData(data)) return std::nullopt;
    const auto* p = static_cast<const std::uint8_t*>(data.GetData());
    return hq::Bytes(p, p + data.GetSize());
}

bool WxCompClipboard::HasBlock() {
    const long long now = wxGetLocalTimeMillis().GetValue();
    if (askedAt_ >= 0 && now >= askedAt_ && now - askedAt_ < kClipboardAnswerMs) return hasBlock_;
    wxClipboardLocker lock;
    hasBlock_ = !!lock && wxTheClipboard->IsSupported(CellFormat());
    askedAt_ = now;
    return hasBlock_;
}
