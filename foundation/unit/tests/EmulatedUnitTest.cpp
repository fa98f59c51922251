/*
 * Drives CUsbDevice against an emulated unit built by MakeUnit, giving each test its own unit, and
 * checks what the unit logs or plays. The tests cover FPGA images taken between begin and end
 * requests, requests and ROM pipes routed to an extension, play pacing against the unit's clock,
 * the sound sink, unplug faults, record byte order, a WAV record source under failing allocations,
 * and WAV file round trips.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/EmulatedWav.h"
#include "hq/TestFolder.h"
#include "hq/UnitTestSupport.h"
#include "hq/UsbDevice.h"

namespace {

using unittest::ClassRequestsOf;
using unittest::MakeUnit;
using unittest::Req;
using unittest::Seconds;

// Value 0 with index 5 begins a load and value 1 ends it; the image is stored only at the end, as
// the writes joined in order.
TEST(EmulatedUnit, FpgaImageIsTakenBetweenBeginAndEnd) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    device.ClassRequest(0, 0, UNIT_REQ_FPGA, 0, 5, 0, nullptr);
    {
        // The pipe is released at the closing brace, before the end request.
        PipeHandle pipe = device.OpenPipe(UNIT_PIPE_FPGA);
        ASSERT_NE(pipe, nullptr);
        const std::vector<std::uint8_t> a{1, 2, 3}, b{4, 5};
        EXPECT_EQ(pipe->Write(a), 3);
        EXPECT_EQ(pipe->Write(b), 2);
        EXPECT_TRUE(unit->FpgaImages().empty());  // not finished yet
    }
    device.ClassRequest(0, 0, UNIT_REQ_FPGA, 1, 0, 0, nullptr);
    ASSERT_EQ(unit->FpgaImages().size(), 1u);
    EXPECT_EQ(unit->FpgaImages()[0], (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(unit->FpgaAnnouncedIndex(), 5);
}

// Records what reaches the ROM socket.
class RecordingSocket : public hq::EmulatedUnitExtension {
public:
    // Logs every request that reaches it and answers 2 in the first byte of any IN request.
    bool ClassRequest(hq::EmulatedUnit&, const UnitRequestBlock& block, std::span<const std::uint8_t>,
                      std::span<std::uint8_t> answer) override {
        requests.push_back(block.request);
        if (!answer.empty()) answer[0] = 2;  // erase done
        return true;
    }
    long PipeWrite(hq::EmulatedUnit&, int pipe, std::span<const std::uint8_t> data) override {
        writes.emplace_back(pipe, data.size());
        return static_cast<long>(data.size());
    }
    // Fills each read with 0x5A so the test can tell extension data from the unit's own.
    long PipeRead(hq::EmulatedUnit&, int pipe, std::span<std::uint8_t> data) override {
        for (auto& b : data) b = 0x5A;
        reads.emplace_back(pipe, data.size());
        return static_cast<long>(data.size());
    }
    std::vector<int> requests;
    std::vector<std::pair<int, std::size_t>> writes, reads;
};

TEST(EmulatedUnit, SocketRequestsAndRomPipesGoToTheExtension) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);

    // Without a socket: OUT requests are taken, IN requests answer zeros,
    // ROM pipes fail their transfers.
    std::uint8_t poll[1] = {0xEE};
    EXPECT_NE(device.ClassRequest(1, 0, UNIT_REQ_ROM_ERASE, 1, 0, 1, poll), 0);
    // The 0xEE placed there beforehand is overwritten with zero.
    EXPECT_EQ(poll[0], 0);
    std::vector<std::uint8_t> block(512, 1);
    EXPECT_EQ(device.OpenPipe(UNIT_PIPE_ROM_OUT)->Write(block), -1);

    auto socket = std::make_shared<RecordingSocket>();
    unit->SetExtension(socket);
    for (int r : {UNIT_REQ_ROM_WRITE, UNIT_REQ_ROM_READ, UNIT_REQ_SET_VCC, UNIT_REQ_SET_VPP, UNIT_REQ_ROM_WRITE2,
                  UNIT_REQ_ROM_SELECT})
        device.ClassRequest(0, 0, r, 0, 0, 0, nullptr);
    device.ClassRequest(0, 0, UNIT_REQ_SET_RATE + 0, 0x03, 0, 0, nullptr);  // the unit's own: not passed on
    EXPECT_NE(device.ClassRequest(1, 0, UNIT_REQ_ROM_ERASE, 1, 0, 1, poll), 0);
    EXPECT_EQ(poll[0], 2);
    // The six socket requests appear in the order sent, followed by the erase poll from the line
    // above; the rate request does not appear.
    EXPECT_EQ(socket->requests, (std::vector<int>{4, 5, 9, 10, 12, 13, 6}));

    EXPECT_EQ(device.OpenPipe(UNIT_PIPE_ROM_OUT)->Write(block), 512);
    std::vector<std::uint8_t> back(64, 0);
    EXPECT_EQ(device.OpenPipe(UNIT_PIPE_ROM_IN)->Read(back), 64);
    EXPECT_EQ(back[63], 0x5A);
    EXPECT_EQ(socket->writes, (std::vector<std::pair<int, std::size_t>>{{3, 512}}));
    EXPECT_EQ(socket->reads, (std::vector<std::pair<int, std::size_t>>{{4, 64}}));
}

// Mono 16-bit at 8000 Hz plays 16000 bytes a second. The 4096-byte unit buffer takes 64 packets at
// once. The 20096-byte write completes once 16000 bytes are played, 1 s in, with 20096 / 64 = 314
// packets counted.
TEST(EmulatedUnit, PlayStreamIsPacedAtTheSamplingRate) {
    hq::EmulatedUnitOptions options;
    options.playBufferBytes = 4096;
    auto unit = MakeUnit(options);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    std::uint8_t answer[1] = {0};
    device.ClassRequest(1, 0, UNIT_REQ_SET_RATE, 0x03, 0, 1, answer);  // 8000 Hz
    EXPECT_EQ(answer[0], 1);
    device.ClassRequest(0, 0, UNIT_REQ_PLAY, UNIT_FMT_MONO16 * 256, 0, 0, nullptr);
    EXPECT_TRUE(unit->Playing());

    PipeHandle pipe = device.OpenPipeOverlapped(UNIT_PIPE_PLAY);
    const std::vector<std::uint8_t> data(20096, 0x11);
    const auto start = unit->Clock().Now();
    ASSERT_TRUE(pipe->BeginWrite(data));
    EXPECT_TRUE(pipe->Pending());
    std::uint32_t pending = 0, packets = 0;
    ASSERT_EQ(device.GetStreamState(pending, packets), 1);
    EXPECT_EQ(pending, 1u);
    EXPECT_EQ(packets, 64u);  // the unit's buffer took 4096 bytes at once
    // After 10 ms the write is still pending.
    EXPECT_EQ(pipe->Wait(std::chrono::milliseconds(10)), hq::kTransferPending);

    EXPECT_EQ(pipe->Wait(std::chrono::milliseconds(-1)), 20096);
    // The last byte went in once all but the buffer had been played:
    // 16000 bytes at 16000 bytes a second.
    EXPECT_NEAR(Seconds(unit->Clock().Now() - start), 1.0, 0.001);
    ASSERT_EQ(device.GetStreamState(pending, packets), 1);
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(packets, 314u);

    std::uint8_t playing[2] = {9, 9};
    device.ClassRequest(1, 0, UNIT_REQ_GET_PLAY_PENDING, 1, 0, 2, playing);
    EXPECT_NE(playing[0] | playing[1], 0);  // the buffer is still playing
    // The 4096 buffered bytes take 256 ms to play, so waiting 300 ms empties the buffer.
    device.Wait(300);
    device.ClassRequest(1, 0, UNIT_REQ_GET_PLAY_PENDING, 1, 0, 2, playing);
    EXPECT_EQ(playing[0] | playing[1], 0);
    device.ClassRequest(0, 0, UNIT_REQ_PLAY, 1, 0, 0, nullptr);
    EXPECT_FALSE(unit->Playing());
    EXPECT_EQ(unit->PlayedBytes(), data);
}

// Stereo 8-bit plays at 16000 bytes a second, so 32000 bytes span 2 s of play.
TEST(EmulatedUnit, SoundGetsThePlayStreamAsItIsPlayed) {
    hq::EmulatedUnitOptions options;
    std::vector<std::uint8_t> heard;
    std::vector<double> times;
    // Shared with the sink, so the recorded times come from the same clock the unit plays by.
    std::shared_ptr<hq::UnitClock> clock = std::make_shared<hq::FastUnitClock>();
    options.clock = clock;
    options.soundSink = [&](std::span<const std::uint8_t> bytes) {
        heard.insert(heard.end(), bytes.begin(), bytes.end());
        times.push_back(Seconds(clock->Now()));
    };
    auto unit = MakeUnit(options);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    device.ClassRequest(0, 0, UNIT_REQ_PLAY, UNIT_FMT_STEREO8 * 256, 0, 0, nullptr);  // 8000 Hz: 16000 B/s
    std::vector<std::uint8_t> data(32000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    PipeHandle pipe = device.OpenPipeOverlapped(UNIT_PIPE_PLAY);
    ASSERT_TRUE(pipe->BeginWrite(data));
    ASSERT_EQ(pipe->Wait(std::chrono::milliseconds(-1)), 32000);
    // Played in small steps at the sampling rate, not all at once.
    EXPECT_GT(times.size(), 40u);
    // When the write completes, part of the data still sits unheard in the unit's buffer.
    EXPECT_LT(heard.size(), data.size());
    // The bytes heard so far match the elapsed time at the sampling rate within 30 ms.
    EXPECT_NEAR(static_cast<double>(heard.size()) / 16000.0, times.back(), 0.03);
    // Ending the stream plays out what the unit still holds.
    device.ClassRequest(0, 0, UNIT_REQ_PLAY, 1, 0, 0, nullptr);
    EXPECT_EQ(heard, data);
}

// With unplugAfter 5000 the unit takes 5000 bytes, then the transfer fails and the unit leaves
// enumeration until Replug.
TEST(EmulatedUnit, UnplugDuringAStreamFailsTheTransferAndEverythingAfter) {
    auto unit = MakeUnit();
    hq::EmulatedFaults f;
    f.unplugAfter = 5000;
    unit->SetFaults(f);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    device.ClassRequest(0, 0, UNIT_REQ_PLAY, UNIT_FMT_STEREO16 * 256, 0, 0, nullptr);
    PipeHandle pipe = device.OpenPipeOverlapped(UNIT_PIPE_PLAY);
    const std::vector<std::uint8_t> data(8192, 0);
    ASSERT_TRUE(pipe->BeginWrite(data));
    EXPECT_EQ(pipe->Wait(std::chrono::milliseconds(-1)), -1);
    EXPECT_EQ(unit->PlayedBytes().size(), 5000u);
    EXPECT_FALSE(pipe->BeginWrite(data));
    EXPECT_EQ(device.ClassRequest(0, 0, UNIT_REQ_PLAY, 1, 0, 0, nullptr), 0);
    EXPECT_EQ(device.GetStatus(), 2);
    EXPECT_TRUE(unit->EnumerateUnits().empty());
    // The pipe and device are released before reopening, which fails while the unit is unplugged.
    pipe.reset();
    device.Close();
    EXPECT_EQ(device.Open(), 0);

    unit->Replug();
    EXPECT_EQ(device.Open(), 1);
    EXPECT_EQ(device.GetStatus(), 0);
}

// Each 16-bit sample arrives high byte first: 0x1234 as 12 34 and -2 as FF FE. The slot after the
// three given samples reads as zeros.
TEST(EmulatedUnit, RecordStreamDeliversSamplesMostSignificantByteFirst) {
    hq::EmulatedUnitOptions options;
    options.recordSource = hq::RecordSource::Samples;
    options.recordSamples = {0x1234, -2, 0x7FFF};
    auto unit = MakeUnit(options);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    device.ClassRequest(0, 0, UNIT_REQ_RECORD, UNIT_FMT_MONO16 * 256, 0, 0, nullptr);
    PipeHandle pipe = device.OpenPipeOverlapped(UNIT_PIPE_RECORD);
    std::vector<std::uint8_t> block(8, 0xEE);
    ASSERT_TRUE(pipe->BeginRead(block));
    EXPECT_EQ(pipe->Wait(std::chrono::milliseconds(-1)), 8);
    EXPECT_EQ(block, (std::vector<std::uint8_t>{0x12, 0x34, 0xFF, 0xFE, 0x7F, 0xFF, 0, 0}));
    // A read on the play pipe, or while the unit does not record, fails.
    device.ClassRequest(0, 0, UNIT_REQ_RECORD, 1, 0, 0, nullptr);
    // The read fails once the record request with value 1 has stopped recording.
    EXPECT_FALSE(pipe->BeginRead(block));
}

// Memory that runs out while the record source's WAV file is read (the
// reader's 64 KiB buffer) records silence, as a file that cannot be read
// does; nothing leaves the request, and the next stream has the file.
TEST(EmulatedUnit, ARecordSourceThatMemoryCannotReadRecordsSilence) {
    const hq::test::TestFolder folder;
    const auto path = folder.Path() / "source.wav";
    ASSERT_TRUE(hq::WriteWav16(path, 8000, 1, std::vector<std::int16_t>{0x1234, -2}));
    hq::EmulatedUnitOptions options;
    options.recordSource = hq::RecordSource::WavFile;
    options.recordWavPath = path;
    auto unit = MakeUnit(options);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    // Runs one record stream of 4 bytes, which is two mono samples.
    const auto record = [&] {
        device.ClassRequest(0, 0, UNIT_REQ_RECORD, UNIT_FMT_MONO16 * 256, 0, 0, nullptr);
        PipeHandle pipe = device.OpenPipeOverlapped(UNIT_PIPE_RECORD);
        std::vector<std::uint8_t> block(4, 0xEE);
        EXPECT_TRUE(pipe->BeginRead(block));
        EXPECT_EQ(pipe->Wait(std::chrono::milliseconds(-1)), 4);
        device.ClassRequest(0, 0, UNIT_REQ_RECORD, 1, 0, 0, nullptr);
        return block;
    };
    {
        // Allocations of 64 KiB or more fail while this guard lives; the source read yields
        // silence, not an error.
        const auto failing = hq::test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_EQ(record(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
        EXPECT_GT(failing.Failed(), 0u);
    }
    // With the guard gone, the next stream reads the file.
    EXPECT_EQ(record(), (std::vector<std::uint8_t>{0x12, 0x34, 0xFF, 0xFE}));
}

TEST(EmulatedUnit, WavFilesRoundTrip) {
    const hq::test::TestFolder folder;
    const auto path = folder.Path() / "roundtrip.wav";
    const std::vector<std::int16_t> samples{1, -1, 32767, -32768, 0, 1000};
    ASSERT_TRUE(hq::WriteWav16(path, 22050, 2, samples));
    std::vector<std::int16_t> back;
    int channels = 0, rate = 0;
    ASSERT_TRUE(hq::ReadWav16(path, back, channels, rate));
    EXPECT_EQ(back, samples);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 22050);
    // A 44-byte header plus 6 samples of 2 bytes each.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 12u);

    // A data chunk longer than the file is refused.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(hq::ReadWholeFile(path, bytes, 1000));
    // Byte 40 is the low byte of the data chunk size in the 44-byte header; setting it to 0xFF
    // claims 255 bytes where only 12 exist.
    bytes[40] = 0xFF;
    ASSERT_TRUE(hq::WriteFileAtomic(path, bytes));
    EXPECT_FALSE(hq::ReadWav16(path, back, channels, rate));
}

}  // namespace
