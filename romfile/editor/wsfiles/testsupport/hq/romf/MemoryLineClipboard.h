// A clipboard of worksheet-line blocks held in memory, in place of the
// system clipboard of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hq/romf/WorksheetClipboard.h"

namespace hq {

class MemoryLineClipboard : public ClipboardPort {
public:
    bool Put(std::vector<std::uint8_t> block) override {
        if (refuse) return false;
        data = std::move(block);
        return true;
    }
    std::optional<std::vector<std::uint8_t>> Get() override { return data; }
    bool Has() override { return data.has_value(); }

    std::optional<std::vector<std::uint8_t>> data;
    bool refuse = false;  // Put fails, as when another program holds the clipboard
};

}  // namespace hq
