// Stand-ins for the dialogs of DialogHooks.h until the dialog files define
// them: every dialog answers Cancel.
#include "DialogHooks.h"

namespace hq::wedt {

__attribute__((weak)) bool RunWaveSetupDialog(wxWindow*, int, SetupValues&) { return false; }

#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
namespace {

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

__attribute__((weak)) std::unique_ptr<EditDialogs> MakeEditDialogs(wxWindow*) {
    return std::make_unique<CancelEditDialogs>();
}
#endif

}  // namespace hq::wedt
