// A scripted stand-in for the dialogs of Create ROM File, and a folder of
// its own for each test (hq::test::TestFolder).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "hq/romf/MakeRomFile.h"
#include "hq/TestFolder.h"

namespace hq::test {

class FakeMakeRomUi : public MakeRomUi {
public:
    // Answers.
    bool noiseOk = true;
    std::string hexPath;          // "" = Cancel
    int32_t romSize = -1;         // -1 = keep the offered selection; -2 = Cancel
    // What the command asked and did.
    int noiseAsked = 0;
    std::string initialFolder;
    std::array<bool, kRomSizeCount> offered{};
    int32_t offeredSelection = -1;
    int sizeAsked = 0;
    int busy = 0, linesChanged = 0;
    int longWorkRuns = 0;
    bool working = false;  // in a run of long work

    bool AskNoiseReduction(int32_t&, int32_t&, int32_t& frequency, double&) override {
        ++noiseAsked;
        frequency = 7;
        return noiseOk;
    }
    bool ChooseHexFile(const std::string& folder, std::string& chosen) override {
        initialFolder = folder;
        chosen = hexPath;
        return !hexPath.empty();
    }
    bool ChooseRomSize(const std::array<bool, kRomSizeCount>& available, int32_t& selection) override {
        ++sizeAsked;
        offered = available;
        offeredSelection = selection;
        if (romSize == -2) return false;
        if (romSize >= 0) selection = romSize;
        return true;
    }
    void SetBusy(bool on) override { busy += on ? 1 : -1; }
    void RunLongWork(const std::function<void()>& work) override {
        ++longWorkRuns;
        working = true;
        work();
        working = false;
    }
    void LinesChanged() override { ++linesChanged; }
};

}  // namespace hq::test
