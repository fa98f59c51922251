// The system clipboard for worksheet lines, under the private format name
// "Hq7Romf".  Each call opens the clipboard and closes it again.
#pragma once

#include "hq/romf/WorksheetClipboard.h"

namespace romf {

class WxLineClipboard : public hq::ClipboardPort {
public:
    bool Put(std::vector<std::uint8_t> block) override;
    std::optional<std::vector<std::uint8_t>> Get() override;
    bool Has() override;
};

}  // namespace romf
