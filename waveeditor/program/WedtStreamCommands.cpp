/*
 * Joins the streams to the program's windows. The nested Ui carries out the StreamUi calls the
 * streams make: it opens and destroys the level meters and recording dialogs, passes cursor,
 * refresh and configuration calls on to the view link, and pumps messages while a stream runs. The
 * constructor builds Ui first, then the streams on top of it, then gives Ui a pointer back to the
 * streams so that dialog buttons and a closing program can reach them. Play turns the selection
 * into a start, count and channel through PlayRequestFor, then picks normal or double speed.
 */
#include "WedtStreamCommands.h"

#include <wx/app.h>
#include <wx/utils.h>

#include "MonitoringDlg.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/UnitOutputLevel.h"
#include "hq/ui/WxPrompt.h"

namespace hq::wedt {

// The windows of the streams.
class CWedtStreamCommands::Ui : public StreamUi {
public:
    Ui(wxWindow* parent, CUnitBoard& board, StreamViewLink link)
        : parent_(parent), board_(board), output_(board), link_(std::move(link)) {}
    ~Ui() override {
        CloseMeter();
        CloseDialog();
    }

    CWedtStreams* streams = nullptr;

    void Pump() override {
        if (link_.refresh) link_.refresh();
        // When PumpMessages returns false the running stream is stopped; streams is checked
        // because Ui can exist without a back pointer. The 2 ms sleep keeps the pump loop from
        // spinning at full speed.
        if (!hq::ui::PumpMessages() && streams) streams->Stop();  // the program is closing
        wxMilliSleep(2);
    }
    void LoadRecPlayFpga() override {
        if (link_.loadRecPlayFpga) link_.loadRecPlayFpga();
    }

    // Playback level meter.
    void OpenLevelMeter(int variant, int outGain) override {
        // Only one meter exists at a time, so any earlier one is destroyed first. Variant 1 opens
        // the output meter, which works on the unit's output level starting from outGain; every
        // other variant opens the plain meter.
        CloseMeter();
        if (variant == 1)
            outputMeter_ = new CLevelMeterOutputDlg(parent_, output_, outGain, 0, -62);
        else
            meter_ = new CLevelMeterDlg(parent_);
        // Exactly one of the two pointers was just set, so d is never null here; the meter is then
        // shifted 62 pixels down from where it opened.
        wxDialog* d = meter_ ? static_cast<wxDialog*>(meter_) : outputMeter_;
        d->Move(d->GetPosition() + wxPoint(0, 62));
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
        // With the output meter, the level it shows replaces the gain passed in; with the plain
        // meter the caller's outGain comes back unchanged.
        if (outputMeter_) outGain = outputMeter_->OutputLevel();
        CloseMeter();
        return outGain;
    }
    void MovePlayCursor(std::int64_t sample) override {
        if (link_.playCursor) link_.playCursor(sample);
    }
    void EndPlayCursor() override {
        if (link_.playCursor) link_.playCursor(-1);
    }

    // Recording dialog.
    void OpenRecordingDialog(const RecordingDialogSetup& s) override {
        CloseDialog();
        // Variant 1 opens the dialog with input and output gain controls, also kept in gainDialog_
        // so the gains can be read back on close; other variants open the plain dialog. dialog_
        // points to whichever was made.
        if (s.variant == 1) {
            gainDialog_ = new CMonitoringGainDlg(parent_, s.fs, board_, s.lineMic, s.inGain, s.inGainTop,
                                                 s.inGainBottom, s.outGain, s.outGainTop, s.outGainBottom);
            dialog_ = gainDialog_;
        } else {
            dialog_ = new CMonitoringDlg(parent_, s.fs);
        }
        // Record only sets the document's startRequest to 1 for the streams to pick up; Cancel
        // stops the stream. Both do nothing when no streams are attached.
        dialog_->onRecord = [this] {
            if (streams) streams->Doc().startRequest = 1;
        };
        dialog_->onCancel = [this] {
            if (streams) streams->Stop();
        };
        dialog_->CentreOnParent();
        dialog_->Move(dialog_->GetPosition() + wxPoint(0, 62));
        dialog_->Show();
        // The time display stays off until BeginRecordingPhase turns it on and disables Record.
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
        // Gains are written back only for the gain dialog; otherwise inGain and outGain keep the
        // caller's values.
        if (gainDialog_) {
            inGain = gainDialog_->InGain();
            outGain = gainDialog_->OutGain();
        }
        CloseDialog();
    }
    void RecordingPhaseStarted() override {
        if (link_.recordingStarted) link_.recordingStarted();
    }

private:
    // Clearing the pointers after Destroy makes later draw calls and a second close do nothing.
    void CloseMeter() {
        if (meter_) meter_->Destroy();
        if (outputMeter_) outputMeter_->Destroy();
        meter_ = nullptr;
        outputMeter_ = nullptr;
    }
    void CloseDialog() {
        if (dialog_) dialog_->Destroy();
        dialog_ = nullptr;
        // gainDialog_ points to the same window as dialog_, so it is only cleared, never destroyed
        // separately.
        gainDialog_ = nullptr;
    }

    wxWindow* parent_;
    CUnitBoard& board_;
    hq::ui::UnitOutputLevel output_;
    StreamViewLink link_;
    CLevelMeterDlg* meter_ = nullptr;
    CLevelMeterOutputDlg* outputMeter_ = nullptr;
    CMonitoringDlg* dialog_ = nullptr;
    CMonitoringGainDlg* gainDialog_ = nullptr;
};

CWedtStreamCommands::CWedtStreamCommands(wxWindow* parent, CHq7WedtDoc& doc, CUnitBoard& board,
                                         StreamViewLink link)
    : ui_(std::make_unique<Ui>(parent, board, std::move(link))),
      streams_(std::make_unique<CWedtStreams>(doc, board, *ui_)),
      doc_(doc) {
    // Set after both objects exist, since the streams need Ui at construction and Ui needs the
    // streams for Pump and the dialog buttons.
    ui_->streams = streams_.get();
}

CWedtStreamCommands::~CWedtStreamCommands() {
    // The worker is stopped and waited for first. streams_ is then destroyed before ui_ (reverse
    // declaration order), so the streams never outlive the windows they call into.
    if (streams_) streams_->StopAndWait();
}

int CWedtStreamCommands::Rec() { return streams_->RecCommand(); }

int CWedtStreamCommands::Play(bool hasSelection, std::int64_t selStart, std::int64_t selEnd, bool repeat,
                              bool doubleSpeed) {
    const PlayRequest p = PlayRequestFor(doc_, hasSelection, selStart, selEnd);
    // Repeat is passed on as 1 or 0.
    return doubleSpeed ? streams_->PlayDoubleSpeed(p.start, p.count, p.channel, repeat ? 1 : 0)
                       : streams_->Play(p.start, p.count, p.channel, repeat ? 1 : 0);
}

void CWedtStreamCommands::Stop() { streams_->Stop(); }
bool CWedtStreamCommands::CanStop() const { return streams_->CanStop(); }
void CWedtStreamCommands::StopAndWait() { streams_->StopAndWait(); }
CWedtStreams& CWedtStreamCommands::Streams() { return *streams_; }

}  // namespace hq::wedt
