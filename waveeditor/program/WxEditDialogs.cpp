// The editing operations' dialogs as the operations ask for them.  Once a
// dialog has been answered the operation runs; its long part (Change Fs on
// a long voice) goes through the program's long-work runner, with the wait
// cursor.
#include <wx/filedlg.h>

#include "DialogHooks.h"
#include "EditDlgs.h"
#include "WedtMenus.h"
#include "hq/ui/WxChooser.h"

namespace hq::wedt {

namespace {

// Each override builds its dialog over parent_ and shows it modally; only on OK are the dialog's
// values copied into the out-parameters and true returned, so on cancel the caller's variables
// keep what they held before.
class WxEditDialogs : public EditDialogs {
public:
    explicit WxEditDialogs(wxWindow* parent) : parent_(parent) {}

    // The sample pointers and the first..last range go to the dialog as they are; the tests show
    // it uses them for the amplification-limit label, which reads "Unknown" when no samples are
    // given.
    bool Amplitude(const std::int16_t* left, const std::int16_t* right, std::int64_t first, std::int64_t last,
                   AmplitudeParams& out) override {
        CAmplitudeDlg dialog(parent_, left, right, first, last);
        if (dialog.ShowModal() != wxID_OK) return false;
        out = dialog.result;
        return true;
    }
    // The length comes back as the text typed, not a number; unit says how the caller reads it
    // (the tests use 1 for samples).
    bool InsertSilence(std::string& text, int& unit) override {
        CInsertSilenceDlg dialog(parent_);
        if (dialog.ShowModal() != wxID_OK) return false;
        text = dialog.lengthText;
        unit = dialog.unit;
        return true;
    }
    bool WaveProperties(int fs, WaveParams& out) override {
        CWavePropertiesDlg dialog(parent_, fs);
        if (dialog.ShowModal() != wxID_OK) return false;
        out = dialog.result;
        return true;
    }
    bool Pitch(int& ratio) override {
        CPitchDlg dialog(parent_);
        if (dialog.ShowModal() != wxID_OK) return false;
        ratio = dialog.ratio;
        return true;
    }
    // The current rate is handed in so the dialog can disable its button; newFs is the rate picked
    // instead.
    bool SamplingFs(int currentFs, int& newFs) override {
        CSamplingFsDlg dialog(parent_, currentFs);
        if (dialog.ShowModal() != wxID_OK) return false;
        newFs = dialog.rate;
        return true;
    }
    // The folder is the chooser's starting directory, taken as UTF-8; RunChooser yields an empty
    // optional when nothing is picked, so path is written only when a file was chosen.
    bool InsertFile(const std::string& folder, std::string& path) override {
        wxFileDialog dialog(parent_, "Select Insert Voice File", wxString::FromUTF8(folder), wxEmptyString,
                            hq::ui::WxChooserWildcard("Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm||"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        const std::optional<std::string> chosen = hq::ui::RunChooser(dialog);
        if (chosen) path = *chosen;
        return chosen.has_value();
    }

private:
    wxWindow* parent_;
};

}  // namespace

// The parent is kept as a plain pointer and used at every call, so the window must still exist
// whenever a dialog is asked for.
std::unique_ptr<EditDialogs> MakeEditDialogs(wxWindow* parent) { return std::make_unique<WxEditDialogs>(parent); }

}  // namespace hq::wedt
