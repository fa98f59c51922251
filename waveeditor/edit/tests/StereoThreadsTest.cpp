// Stereo edits work on both channels at once, the second on a thread of
// its own, inside long work that runs off the waiting thread as in the
// program (the window library's runner, which needs no window).  Run under
// ThreadSanitizer too.
#include <gtest/gtest.h>

#include "EditFixture.h"
#include "hq/ui/LongWork.h"
#include "hq/wedt/Resampler.h"

namespace hq::wedt::test {
namespace {

Samples Wave(std::size_t n, int step) {
    Samples s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>((static_cast<int>(i) * step) % 20000 - 10000);
    return s;
}

Samples Resampled(Samples in, std::uint32_t from, std::uint32_t to) {
    const std::int64_t n = static_cast<std::int64_t>(in.size());
    const std::int64_t out = ResampledCount(n, from, to);
    in.resize(static_cast<std::size_t>(std::max(n, out)));
    ResampleRange(in.data(), 0, n - 1, from, to, false);
    in.resize(static_cast<std::size_t>(out));
    return in;
}

TEST_F(EditTest, StereoChangeFsOnTwoThreadsInsideLongWorkGivesEachChannelItsOwnResult) {
    store_.WriteString("Setup", "UserMemory", "512");
    doc_ = std::make_unique<CHq7WedtDoc>(store_, prompt_);
    doc_->OnNewDocument();
    edits_ = std::make_unique<CWaveEdits>(*doc_, clip_, dialogs_);
    // The runner's waiting thread reads the work's progress meanwhile, as
    // the progress window does.
    hq::ui::LongWorkRunner runner;
    int rounds = 0;
    long long lastDone = -1;
    hq::ui::SharedProgress::Shown atEnd;
    bool refused = false;
    doc_->longWorkRunner = [&](const std::string&, const DataWork& work) {
        hq::ui::SharedProgress progress;
        const auto outcome = runner.Run([&] { work(progress); },
                                        [&] {
                                            ++rounds;
                                            lastDone = std::max(lastDone, progress.Read().pos);
                                            // A second edit asked for meanwhile is refused.
                                            refused = refused || runner.Run([] {}, nullptr) ==
                                                                     hq::ui::LongWorkRunner::Outcome::Refused;
                                        },
                                        std::chrono::milliseconds(1));
        atEnd = progress.Read();
        return outcome == hq::ui::LongWorkRunner::Outcome::Done;
    };
    const Samples left = Wave(200000, 37), right = Wave(200000, 53);
    Load(left, right, 1, 8000);
    dialogs_.rate = 22050;
    ASSERT_TRUE(edits_->DoChangeFs().changed);
    EXPECT_EQ(doc_->fs, 22050);
    EXPECT_EQ(L(), Resampled(left, 8000, 22050));
    EXPECT_EQ(R(), Resampled(right, 8000, 22050));
    EXPECT_GT(rounds, 0);
    EXPECT_GE(lastDone, 0);
    // Both channels' threads counted all their samples.
    EXPECT_EQ(atEnd.range, 2 * 200000);
    EXPECT_EQ(atEnd.pos, atEnd.range);
    EXPECT_TRUE(refused);
}

TEST_F(EditTest, AnEditRefusedByTheRunnerChangesNoSample) {
    const Samples left = Wave(600, 37), right = Wave(600, 53);
    Load(left, right, 1, 8000);
    doc_->longWorkRunner = [](const std::string&, const DataWork&) { return false; };
    dialogs_.rate = 16000;
    EXPECT_FALSE(edits_->DoChangeFs().changed);
    EXPECT_EQ(doc_->fs, 8000);
    EXPECT_EQ(L(), left);
    EXPECT_EQ(R(), right);
    EXPECT_EQ(doc_->countL, 600);
}

}  // namespace
}  // namespace hq::wedt::test
