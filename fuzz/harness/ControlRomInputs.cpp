/*
 * Feeds the control ROM generator CCtrl3522 an information text parsed in memory, and separately a
 * template file written to the scratch folder before a generator is built on it.
 */
#include <filesystem>
#include <string_view>

#include "Harnesses.h"
#include "hq/romf/Ctrl3522.h"
#include "hq/FuzzScratch.h"

namespace hq::fuzz {

namespace {

// Answers every open-file request with no file, so no input can lead the generator to another
// file.
class NoChooser : public OpenFileChooser {
public:
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest&) override { return std::nullopt; }
};

}  // namespace

bool InfFileInput(Input input) {
    static SilentPrompt prompt;
    static NoChooser chooser;
    // Static, so one generator is built once and reused for every input.
    static CCtrl3522 generator(prompt, chooser, std::filesystem::path("."));
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const bool accepted = generator.ParseInfText(text) == 1;
    // One row on its own, as the row parser sees it.
    ParseControlRow(text.substr(0, text.find('\n')));
    return accepted;
}

bool ControlTemplateInput(Input input) {
    static SilentPrompt prompt;
    static NoChooser chooser;
    // The template is written first, then a fresh generator is built on the scratch folder for
    // each input.
    ScratchFile(kControlRomTemplate, input.data(), input.size());
    CCtrl3522 generator(prompt, chooser, ScratchFolder());
    const auto image = generator.ControlRomImage();
    HQ_FUZZ_EXPECT(image.has_value() == (input.size() >= kControlTemplateBytes));
    return image.has_value();
}

}  // namespace hq::fuzz
