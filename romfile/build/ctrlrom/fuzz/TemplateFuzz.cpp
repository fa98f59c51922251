// The control-ROM template "HqCont.ROM" of the installation, of any length
// and content: the image takes its first 1031 bytes or the read is refused.
#include <cstddef>
#include <cstdint>

#include "hq/Ctrl3522.h"
#include "hq/FuzzScratch.h"

namespace {
class NoChooser : public hq::OpenFileChooser {
public:
    std::optional<std::string> ChooseOpenFile(const hq::OpenFileRequest&) override { return std::nullopt; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hq::SilentPrompt prompt;
    static NoChooser chooser;
    hq::fuzz::ScratchFile(hq::kControlRomTemplate, data, size);
    hq::CCtrl3522 generator(prompt, chooser, hq::fuzz::ScratchFolder());
    const auto image = generator.ControlRomImage();
    if (image.has_value() != (size >= hq::kControlTemplateBytes)) __builtin_trap();
    return 0;
}
