// Work where no exception may leave: the last work of a destructor, which
// an exception would turn into the end of the program (std::terminate).
#pragma once

#include <utility>

namespace hq {

// Runs `work`; whatever it throws (memory that ran out, above all) is
// dropped, as nothing there can tell the user, and the caller goes on.
template <class Work>
void DropExceptions(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
    }
}

}  // namespace hq
