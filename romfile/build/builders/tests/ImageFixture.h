// The frame of the whole-image tests: a worksheet on a chosen chip, the
// folder its voice files are written to, and the image built from it.
#pragma once

#include <gtest/gtest.h>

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
        return BuildRomImage(build, image_, table);
    }
    Bytes Image() { return FileBytes(image_); }

    VoiceFolder voices_;
    WorksheetDocument doc_;
    RecordingPrompt prompt_;
    RecordingProgress progress_;
    fs::path image_ = voices_.Path() / "OUT.BIN";
};

}  // namespace hq::test
