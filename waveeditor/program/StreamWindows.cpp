// The windows of recording and playback: the level meters while the unit
// plays, the recording dialogs while it monitors and records, and the
// window library's stream pump between the streams' polls.
#include "DialogHooks.h"

#include "MonitoringDlg.h"
#include "hq/DropExceptions.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/StreamPump.h"
#include "hq/ui/UnitOutputLevel.h"

namespace hq::wedt {

namespace {

// The level meter and the recording dialog open this far below the middle
// of the main window.
constexpr int kToolWindowShift = 62;

class StreamWindows : public StreamUi {
public:
    StreamWindows(wxWindow* parent, CHq7WedtDoc& doc, CUnitBoard& board, StreamWindowHooks hooks)
        : parent_(parent), doc_(doc), board_(board), output_(board), hooks_(std::move(hooks)) {}
    // A window that memory runs out for as it is put among the windows to go
    // stays until the toolkit's own clean-up at the end; nothing may leave a
    // destructor.
    ~StreamWindows() override {
        hq::DropExceptions([this] { CloseMeter(); });
        hq::DropExceptions([this] { CloseDialog(); });
    }

    void Pump() override {
        if (!hq::ui::PumpStreamWindows()) RequestStop(doc_);  // the program is closing
    }
    void LoadRecPlayFpga() override {
        if (hooks_.loadRecPlayFpga) hooks_.loadRecPlayFpga();
    }

    // Playback level meter: variant 1 with the unit's output level.
    void OpenLevelMeter(int variant, int outGain) override {
        CloseMeter();
        wxDialog* d = nullptr;
        if (variant == 1)
            d = outputMeter_ = new CLevelMeterOutputDlg(parent_, output_, outGain, 0, -62);
        else
            d = meter_ = new CLevelMeterDlg(parent_);
        hq::ui::PlaceToolWindow(d, kToolWindowShift);
        d->Show();
    }
    void DrawPlayLevel(int peak) override {
        if (meter_) meter_->DrawLevel(peak);
        if (outputMeter_) outputMeter_->DrawLevel(peak);
    }
    void SetPlayTexts(const std::string& current, const std::string& maximum) override {
        if (meter_) {
            meter_->SetCurrentText(current);
            meter_->SetMaximumText(maximum);
        }
        if (outputMeter_) {
            outputMeter_->SetCurrentText(current);
            outputMeter_->SetMaximumText(maximum);
        }
    }
    int CloseLevelMeter(int outGain) override {
        if (outputMeter_) outGain = outputMeter_->OutputLevel();
        CloseMeter();
        return outGain;
    }
    void MovePlayCursor(std::int64_t sample) override {
        if (hooks_.movePlayCursor) hooks_.movePlayCursor(sample);
    }
    void EndPlayCursor() override {
        if (hooks_.endPlayCursor) hooks_.endPlayCursor();
    }

    // Recording dialog.
    void OpenRecordingDialog(const RecordingDialogSetup& s) override {
        CloseDialog();
        if (s.variant == 1) {
            gainDialog_ = new CMonitoringGainDlg(parent_, s.fs, board_, s.lineMic, s.inGain, s.inGainTop,
                                                 s.inGainBottom, s.outGain, s.outGainTop, s.outGainBottom);
            dialog_ = gainDialog_;
        } else {
            dialog_ = new CMonitoringDlg(parent_, s.fs);
        }
        dialog_->onRecord = [this] {
            if (doc_.monitoring != 0) doc_.startRequest = 1;
        };
        dialog_->onCancel = [this] { RequestStop(doc_); };  // Cancel and the close box
        hq::ui::PlaceToolWindow(dialog_, kToolWindowShift);
        dialog_->Show();
        dialog_->DisableTime();
    }
    void DrawRecordLevel(int peak) override {
        if (dialog_) dialog_->DrawLevel(peak);
    }
    void SetRecordTexts(const std::string& current, const std::string& maximum) override {
        if (dialog_) dialog_->SetLevelTexts(current, maximum);
    }
    void BeginRecordingPhase(std::int64_t capacity) override {
        if (!dialog_) return;
        dialog_->capacity = capacity;
        dialog_->EnableTime();
        dialog_->DisableRecord();
        dialog_->SetTitle("Recording");
        dialog_->DrawRemaining(capacity);
    }
    void SetRecordTime(const std::string& text, std::int64_t remaining) override {
        if (!dialog_) return;
        dialog_->DrawRemaining(remaining);
        dialog_->SetTimeText(text);
    }
    void CloseRecordingDialog(int& inGain, int& outGain) override {
        if (gainDialog_) {
            inGain = gainDialog_->InGain();
            outGain = gainDialog_->OutGain();
        }
        CloseDialog();
    }
    void RecordingPhaseStarted() override {
        if (hooks_.recordingPhaseStarted) hooks_.recordingPhaseStarted();
    }

private:
    void CloseMeter() {
        if (meter_) meter_->Destroy();
        if (outputMeter_) outputMeter_->Destroy();
        meter_ = nullptr;
        outputMeter_ = nullptr;
    }
    void CloseDialog() {
        if (dialog_) dialog_->Destroy();
        dialog_ = nullptr;
        gainDialog_ = nullptr;
    }

    wxWindow* parent_;
    CHq7WedtDoc& doc_;
    CUnitBoard& board_;
    hq::ui::UnitOutputLevel output_;
    StreamWindowHooks hooks_;
    CLevelMeterDlg* meter_ = nullptr;
    CLevelMeterOutputDlg* outputMeter_ = nullptr;
    CMonitoringDlg* dialog_ = nullptr;
    CMonitoringGainDlg* gainDialog_ = nullptr;
};

}  // namespace

std::unique_ptr<StreamUi> MakeStreamUi(wxWindow* parent, CHq7WedtDoc& doc, CUnitBoard& board,
                                       StreamWindowHooks hooks) {
    return std::make_unique<StreamWindows>(parent, doc, board, std::move(hooks));
}

}  // namespace hq::wedt

