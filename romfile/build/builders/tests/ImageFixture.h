// The frame of the whole-image tests: a worksheet on a chosen chip, the
// folder its voice files are written to, and the image built from it.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "BuilderTestSupport.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/RecordingPrompt.h"

namespace hq::test {

class ImageFixture : public ::testing::Test {
protected:
    void UseChip(int32_t deviceIndex, int32_t unitSize = 0x8000) {
        doc_.Device = MakeDeviceParams(deviceIndex);
        doc_.UnitSize = unitSize;
        doc_.BlankData = 0xFF;
        doc_.NoiseReduction.Enabled = 0;
    }
    int Build(const BuilderTable& table = DefaultBuilderTable()) {
        ImageBuild build(doc_, prompt_, progress_);
        return Build(build, table);
    }
    // Builds as Create ROM File does; a built image is kept in image_.
    int Build(ImageBuild& build, const BuilderTable& table = DefaultBuilderTable()) {
        image_.reset();
        const int built = BuildRomImageInMemory(build, table);
        if (built) image_ = std::move(build.image.bytes);
        return built;
    }
    // The image of the last build; empty when it failed.
    Bytes Image() const { return image_.value_or(Bytes{}); }

    VoiceFolder voices_;
    WorksheetDocument doc_;
    RecordingPrompt prompt_;
    RecordingProgress progress_;
    std::optional<Bytes> image_;
};

}  // namespace hq::test
