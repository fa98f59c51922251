// Clicks for window tests: the command a control sends when the user
// clicks it, sent from the control itself, so that it takes the way a real
// click's command takes (the control's handlers, then its parents').
#pragma once

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/window.h>

namespace hq::ui::test {

// Sends `control`'s own command of `type` (wxEVT_BUTTON, wxEVT_CHECKBOX,
// wxEVT_RADIOBUTTON ...), as a click on it does.
inline void Send(wxWindow* control, wxEventType type) {
    ASSERT_NE(control, nullptr);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

// Clicks the button `id` of `window`.
inline void Click(wxWindow* window, int id) {
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    Send(button, wxEVT_BUTTON);
}

}  // namespace hq::ui::test
