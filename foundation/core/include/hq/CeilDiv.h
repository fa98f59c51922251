// Division rounded up, for counts of whole blocks, units and bytes.
#pragma once

#include <concepts>
#include <type_traits>

namespace hq {

// a / b rounded up; a >= 0 and b > 0.
template <std::integral T>
constexpr T CeilDiv(T a, std::type_identity_t<T> b) {
    return (a + b - 1) / b;
}

}  // namespace hq
