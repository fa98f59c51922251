/*
 * Must be called inside a catch handler. It rethrows the current exception, reports bad_alloc to
 * the user as lack of memory and returns true, and returns false without reporting for any other
 * exception.
 */
#include "hq/ui/OutOfMemory.h"

#include <new>
#include <system_error>

#include "hq/MessageDetail.h"

namespace hq::ui {

bool TellOutOfMemory(UserPrompt& prompt) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        prompt.Error(SystemProblem(std::make_error_code(std::errc::not_enough_memory), FileAccess::Read));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace hq::ui
