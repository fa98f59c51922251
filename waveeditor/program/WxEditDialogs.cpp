// The editing operations' dialogs as the operations ask for them.  Once a
// dialog has been answered the operation runs (Change Fs on a long voice
// takes a while): the wait cursor shows until the command has returned to
// the event loop.
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "DialogHooks.h"
#include "EditDlgs.h"
#include "WedtMenus.h"
#include "hq/ui/WxChooser.h"

namespace hq::wedt {

namespace {

// Wait cursor from now until the event loop runs again.
bool Busy(bool answered) {
    if (answered && wxTheApp) {
        wxBeginBusyCursor();
        wxTheApp->CallAfter([] { wxEndBusyCursor(); });
    }
    return answered;
}

class WxEditDialogs : public EditDialogs {
public:
    explicit WxEditDialogs(wxWindow* parent) : parent_(parent) {}

    bool Amplitude(const std::int16_t* left, const std::int16_t* right, std::int64_t first, std::int64_t last,
                   AmplitudeParams& out) override {
        CAmplitudeDlg dialog(parent_, left, right, first, last);
        if (dialog.ShowModal() != wxID_OK) return false;
        out = dialog.result;
        return Busy(true);
    }
    bool InsertSilence(std::string& text, int& unit) override {
        CInsertSilenceDlg dialog(parent_);
        if (dialog.ShowModal() != wxID_OK) return false;
        text = dialog.lengthText;
        unit = dialog.unit;
        return Busy(true);
    }
    bool WaveProperties(int fs, WaveParams& out) override {
        CWavePropertiesDlg dialog(parent_, fs);
        if (dialog.ShowModal() != wxID_OK) return false;
        out = dialog.result;
        return Busy(true);
    }
    bool Pitch(int& ratio) override {
        CPitchDlg dialog(parent_);
        if (dialog.ShowModal() != wxID_OK) return false;
        ratio = dialog.ratio;
        return Busy(true);
    }
    bool SamplingFs(int currentFs, int& newFs) override {
        CSamplingFsDlg dialog(parent_, currentFs);
        if (dialog.ShowModal() != wxID_OK) return false;
        newFs = dialog.rate;
        return Busy(true);
    }
    bool InsertFile(const std::string& folder, std::string& path) override {
        wxFileDialog dialog(parent_, "Select Insert Voice File", wxString::FromUTF8(folder), wxEmptyString,
                            hq::ui::WxChooserWildcard("Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm||"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        path = hq::ui::ChosenPaths(dialog).front();
        return Busy(!path.empty());
    }

private:
    wxWindow* parent_;
};

}  // namespace

std::unique_ptr<EditDialogs> MakeEditDialogs(wxWindow* parent) { return std::make_unique<WxEditDialogs>(parent); }

}  // namespace hq::wedt
