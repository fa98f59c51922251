// Stand-ins for the dialogs of DialogHooks.h until the dialog files define
// them: every dialog answers Cancel.
#include "DialogHooks.h"

#include <wx/utils.h>

#include "hq/ui/WxPrompt.h"

namespace hq::wedt {

// A weak symbol: a strong definition of this function anywhere in the link replaces it. This one
// answers Cancel.
__attribute__((weak)) bool RunWaveSetupDialog(wxWindow*, int, SetupValues&) { return false; }

#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
namespace {

// Every operation returns false, the Cancel answer, and leaves its parameters as they were.
class CancelEditDialogs : public EditDialogs {
public:
    bool Amplitude(const std::int16_t*, const std::int16_t*, std::int64_t, std::int64_t, AmplitudeParams&) override {
        return false;
    }
    bool InsertSilence(std::string&, int&) override { return false; }
    bool WaveProperties(int, WaveParams&) override { return false; }
    bool Pitch(int&) override { return false; }
    bool SamplingFs(int, int&) override { return false; }
    bool InsertFile(const std::string&, std::string&) override { return false; }
};

}  // namespace

// Built only when HQ_WEDT_HAVE_EDIT_DIALOGS is defined, and replaced by any strong definition at
// link time.
__attribute__((weak)) std::unique_ptr<EditDialogs> MakeEditDialogs(wxWindow*) {
    return std::make_unique<CancelEditDialogs>();
}
#endif

#ifdef HQ_WEDT_HAVE_STREAMS
namespace {

// Forwards the cursor, phase and FPGA events to the hooks, skipping any hook left empty.
class PlainStreamUi : public StreamUi {
public:
    explicit PlainStreamUi(StreamWindowHooks hooks) : hooks_(std::move(hooks)) {}
    // Handles pending window messages, then waits 5 ms so the streams' poll loop does not spin.
    void Pump() override {
        hq::ui::PumpMessages();
        wxMilliSleep(5);
    }
    void LoadRecPlayFpga() override {
        if (hooks_.loadRecPlayFpga) hooks_.loadRecPlayFpga();
    }
    void MovePlayCursor(std::int64_t sample) override {
        if (hooks_.movePlayCursor) hooks_.movePlayCursor(sample);
    }
    void EndPlayCursor() override {
        if (hooks_.endPlayCursor) hooks_.endPlayCursor();
    }
    void RecordingPhaseStarted() override {
        if (hooks_.recordingPhaseStarted) hooks_.recordingPhaseStarted();
    }

private:
    StreamWindowHooks hooks_;
};

}  // namespace

// The parent, document and board are not used; only the hooks are moved into the UI.
__attribute__((weak)) std::unique_ptr<StreamUi> MakeStreamUi(wxWindow*, CHq7WedtDoc&, CUnitBoard&,
                                                              StreamWindowHooks hooks) {
    return std::make_unique<PlainStreamUi>(std::move(hooks));
}
#endif

}  // namespace hq::wedt
