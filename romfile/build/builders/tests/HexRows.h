// Golden bytes written the way the chip documentation lists them: rows of
// hexadecimal bytes, with "N*XX" for N bytes of XX.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

#include "hq/Bytes.h"

namespace hq::test {

inline Bytes HexRows(std::initializer_list<const char*> rows) {
    Bytes out;
    for (const char* row : rows) {
        std::istringstream in(row);
        std::string token;
        while (in >> token) {
            const auto star = token.find('*');
            if (star == std::string::npos) {
                out.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
            } else {
                const unsigned long count = std::stoul(token.substr(0, star), nullptr, 10);
                out.insert(out.end(), count, static_cast<uint8_t>(std::stoul(token.substr(star + 1), nullptr, 16)));
            }
        }
    }
    return out;
}

}  // namespace hq::test
