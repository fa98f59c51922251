// An information file, which a user may have edited, read back by the
// control ROM generator: any text is read or refused, never read beyond
// its end (each row is a view into the input itself).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hq/Ctrl3522.h"

namespace {
class NoChooser : public hq::OpenFileChooser {
public:
    std::optional<std::string> ChooseOpenFile(const hq::OpenFileRequest&) override { return std::nullopt; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hq::SilentPrompt prompt;
    static NoChooser chooser;
    static hq::CCtrl3522 generator(prompt, chooser, std::filesystem::path("."));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    generator.ParseInfText(text);
    // One row on its own, as the row parser sees it.
    hq::ParseControlRow(text.substr(0, text.find('\n')));
    return 0;
}
