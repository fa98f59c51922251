// What a program does when memory runs out in the middle of an event:
// the user is told, and the program goes on (hq::ui::SuiteApp).
#pragma once

#include "hq/Prompt.h"

namespace hq::ui {

// Called while an exception is being handled: when it is std::bad_alloc,
// shows "The system is out of memory." (stop icon) and returns true; any
// other exception is left to the caller (false, nothing shown).
bool TellOutOfMemory(UserPrompt& prompt);

}  // namespace hq::ui
