// Where a dialog's messages go: the prompt it was given (a window test, an
// automated run), else message boxes over the dialog.
#pragma once

#include <string>

#include "hq/Prompt.h"
#include "hq/ui/WxPrompt.h"

class DialogPrompt : public hq::UserPrompt {
public:
    // `given` may be null.
    DialogPrompt(wxWindow* dialog, hq::UserPrompt* given) : boxes_(dialog), given_(given) {}
    hq::MsgAnswer Show(const std::string& text, hq::MsgIcon icon = hq::MsgIcon::Stop,
                       hq::MsgButtons buttons = hq::MsgButtons::Ok) override {
        return given_ ? given_->Show(text, icon, buttons) : boxes_.Show(text, icon, buttons);
    }

private:
    hq::ui::WxUserPrompt boxes_;
    hq::UserPrompt* given_;
};
