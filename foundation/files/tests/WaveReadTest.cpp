/*
 * Tests the RIFF WAVE readers. These are ReadWave, which reports through a RecordingPrompt with
 * each program's wording, and the quiet and probing variants, which return a WaveError. Test files
 * are assembled in memory with Riff, Fmt and Data16, then stored with Put. ReadWaveExQuiet is
 * steered by the flags kWaveReadSamples, kWaveReadAdpm and kWaveBothChannels. It can also fill a
 * VoiceHeaderBlock from an "hqhd" chunk and copy "adpm" bytes into a caller's span. WriteWaveQuiet
 * and WriteWaveExQuiet produce files for round trips. The cases cover channel selection, 8-bit
 * conversion, capacity limits, odd and padded chunks, long runs of zero bytes, and refusal
 * messages.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>

#include "FileFixture.h"
#include "hq/RecordingPrompt.h"
#include "hq/WaveFile.h"

using namespace hq;
using hqtest::Bytes;
using hqtest::Cat;
using hqtest::Cat16;
using hqtest::Cat32;
using hqtest::CatText;

namespace {

struct Chunk {
    // Each chunk has an id and a body. declared replaces the size field, so a chunk can claim more
    // than it holds. pad appends one byte that the size field does not count.
    Chunk(std::string i, Bytes b, std::optional<std::uint32_t> d = std::nullopt, bool p = false)
        : id(std::move(i)), body(std::move(b)), declared(d), pad(p) {}
    std::string id;
    Bytes body;
    std::optional<std::uint32_t> declared;  // size field when it differs from the body
    bool pad;                               // a zero pad byte follows
};

Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
    // The RIFF size counts the form id and every chunk, pad bytes included, but not the eight-byte
    // "RIFF" header itself. Passing another form id makes the file not WAVE.
    Bytes body;
    CatText(body, form);
    for (const Chunk& c : chunks) {
        CatText(body, c.id.c_str());
        Cat32(body, c.declared.value_or(static_cast<std::uint32_t>(c.body.size())));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.pad) body.push_back(0);
    }
    Bytes file;
    CatText(file, "RIFF");
    Cat32(file, static_cast<std::uint32_t>(body.size()));
    body.insert(body.begin(), file.begin(), file.end());
    return body;
}

Chunk Fmt(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1, std::size_t size = 16) {
    // The byte rate is rate * channels * bits / 8, so 22050 Hz, stereo, 16-bit gives 88200. size
    // trims or extends the body: 14 drops the bits field, and 18 adds two zero bytes.
    Bytes b;
    Cat16(b, tag);
    Cat16(b, channels);
    Cat32(b, rate);
    Cat32(b, rate * channels * bits / 8);
    Cat16(b, static_cast<std::uint16_t>(channels * bits / 8));
    Cat16(b, bits);
    b.resize(size, 0);
    return Chunk("fmt ", b);
}

Chunk Data16(std::initializer_list<int> samples) {
    // Each value is stored as a little-endian 16-bit word.
    Bytes b;
    for (int s : samples) Cat16(b, static_cast<std::uint16_t>(s));
    return Chunk("data", b);
}

class WaveReadTest : public hqtest::FileFixture {
protected:
    WaveInfo Info(const std::filesystem::path& path, int capacity = 8) {
        // On entry, sampleCount is the room in the buffers. After a read it holds the number of
        // samples found.
        WaveInfo info;
        info.path = path.string();
        info.left = left.data();
        info.right = right.data();
        info.sampleCount = capacity;
        return info;
    }
    std::array<std::int16_t, 8> left{}, right{};
};

}  // namespace

TEST_F(WaveReadTest, StereoSixteenBitByChannelSelection) {
    auto path = Put("s.wav", Riff({Fmt(2, 22050, 16), Data16({1, -1, 2, -2, 3, -3})}));
    struct Case {
        int select;
        bool giveRight;
        std::array<std::int16_t, 3> expectLeft;
        std::array<std::int16_t, 3> expectRight;
        int stereo;
    };
    // This mirrors the voice-file selection rules. Selection 0 reads the left channel, 1 reads the
    // right channel into the left buffer, and 2 reads both, unless the right buffer is null.
    const Case cases[] = {
        {0, true, {1, 2, 3}, {0, 0, 0}, 0},
        {1, true, {-1, -2, -3}, {0, 0, 0}, 0},
        {2, true, {1, 2, 3}, {-1, -2, -3}, 1},
        {2, false, {1, 2, 3}, {0, 0, 0}, 0},
    };
    for (const Case& k : cases) {
        // Each case is run through both ReadWave and ReadWaveExQuiet.
        for (bool ex : {false, true}) {
            left.fill(0);
            right.fill(0);
            WaveInfo info = Info(path);
            info.channelSelect = k.select;
            if (!k.giveRight) info.right = nullptr;
            // The nonsense value 7 shows that stereo is always overwritten by the read.
            info.stereo = 7;
            RecordingPrompt prompt;
            if (ex) {
                ASSERT_EQ(ReadWaveExQuiet(info, nullptr, {}, kWaveReadSamples), WaveError::None);
            } else {
                ASSERT_EQ(ReadWave(info, prompt, WaveProgram::WaveEditor), 1);
            }
            EXPECT_EQ(info.sampleCount, 3);
            EXPECT_EQ(info.fs, 22050);
            EXPECT_EQ(info.is16Bit, 1);
            EXPECT_EQ(info.stereo, k.stereo) << k.select << ex;
            EXPECT_EQ((std::array<std::int16_t, 3>{left[0], left[1], left[2]}), k.expectLeft) << k.select << ex;
            EXPECT_EQ((std::array<std::int16_t, 3>{right[0], right[1], right[2]}), k.expectRight) << k.select << ex;
        }
    }
}

TEST_F(WaveReadTest, EightBitConversionAndCapacity) {
    // 8-bit samples are unsigned: 0x80 becomes 0, 0xFF becomes (255 - 128) * 256 = 32512 and 0x00
    // becomes -32768.
    auto mono = Put("m8.wav", Riff({Fmt(1, 8000, 8), {"data", {0x80, 0xFF, 0x00, 0x81}}}));
    WaveInfo info = Info(mono, 3);
    info.stereo = 1;
    RecordingPrompt prompt;
    ASSERT_EQ(ReadWave(info, prompt, WaveProgram::RomFile), 1);
    EXPECT_EQ(info.sampleCount, 3);  // cut to the capacity
    EXPECT_EQ(info.is16Bit, 0);
    EXPECT_EQ(info.stereo, 0);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[1], 32512);
    EXPECT_EQ(left[2], -32768);
    EXPECT_EQ(left[3], 0);

    // 8-bit stereo honours the channel selection in ReadWaveExQuiet too,
    // except with kWaveBothChannels (composite playback's reading), which
    // takes both channels.
    auto stereo = Put("s8.wav", Riff({Fmt(2, 8000, 8), {"data", {0x81, 0x7F, 0x82, 0x7E}}}));
    left.fill(0);
    info = Info(stereo);
    info.channelSelect = 1;
    ASSERT_EQ(ReadWaveExQuiet(info, nullptr, {}, kWaveReadSamples), WaveError::None);
    EXPECT_EQ(info.stereo, 0);
    // Channel 1 holds 0x7F and 0x7E, giving (127 - 128) * 256 = -256 and (126 - 128) * 256 = -512.
    EXPECT_EQ(left[0], -256);
    EXPECT_EQ(left[1], -512);
    EXPECT_EQ(right[0], 0);
    info = Info(stereo);
    info.channelSelect = 1;
    ASSERT_EQ(ReadWaveExQuiet(info, nullptr, {}, kWaveReadSamples | kWaveBothChannels), WaveError::None);
    EXPECT_EQ(info.stereo, 1);
    EXPECT_EQ(left[0], 256);
    EXPECT_EQ(right[0], -256);
    // No reader that succeeded has put a message on the prompt.
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(WaveReadTest, WalkerToleratesExtraChunksLongFormatAndPadBytes) {
    // The three-byte LIST chunk and the odd trailing chunk each carry a pad byte. The format chunk
    // is 18 bytes long, and junk sits between it and the data.
    auto path = Put("x.wav", Riff({{"LIST", {'a', 'b', 'c'}, std::nullopt, true},
                                   Fmt(1, 16000, 16, 1, 18),
                                   {"junk", {1, 2, 3, 4, 5}, std::nullopt, true},
                                   Data16({5, 6}),
                                   {"odd!", {9}, std::nullopt, true}}));
    for (int kind = 0; kind < 4; ++kind) {
        left.fill(0);
        WaveInfo info = Info(path);
        VoiceHeaderBlock block;
        block.present = 1;
        // Kinds 0 to 3 select the four entry points. Only the first two fill the sample buffers.
        WaveError e = kind == 0   ? ReadWaveQuiet(info)
                      : kind == 1 ? ReadWaveExQuiet(info, &block, {}, kWaveReadSamples)
                      : kind == 2 ? ProbeWaveQuiet(info)
                                  : ProbeWaveExQuiet(info, &block);
        ASSERT_EQ(e, WaveError::None) << kind;
        EXPECT_EQ(info.fs, 16000);
        EXPECT_EQ(info.sampleCount, 2);
        if (kind < 2) {
            EXPECT_EQ(left[1], 6);
        }
        if (kind % 2) {
            // present was preset to 1, so clearing it shows that no "hqhd" chunk was found.
            EXPECT_EQ(block.present, 0);
        }
    }
}

TEST_F(WaveReadTest, ProbesReportTheWholeFileAndTheHeaderChunk) {
    std::vector<std::int16_t> l(20), r(20);
    for (int i = 0; i < 20; ++i) {
        l[i] = static_cast<std::int16_t>(i * 100);
        r[i] = static_cast<std::int16_t>(-i);
    }
    WaveInfo w;
    w.is16Bit = 0;
    w.fs = 12000;
    w.sampleCount = 5;  // 8-bit stereo: 10 data bytes, then "adpm"
    w.stereo = 1;
    w.left = l.data();
    w.right = r.data();
    w.path = (dir / "hq.wav").string();
    VoiceHeaderBlock block;
    block.present = 1;
    // Because present is 1, the writer adds an "hqhd" chunk. Attribute 3 with codes adds an "adpm"
    // chunk after the samples.
    block.header = VoiceFileHeader::Own(5, 12000, true);
    block.header.attribute = 3;
    block.header.noiseFrequency = kNoNoise;
    const std::uint8_t codes[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(WriteWaveExQuiet(w, block, codes), WaveError::None);

    WaveInfo p;
    p.path = w.path;
    p.sampleCount = 2;
    ASSERT_EQ(ProbeWaveQuiet(p), WaveError::None);
    // A probe reports the file's full count even though 2 was passed in.
    EXPECT_EQ(p.sampleCount, 5);  // not capped
    EXPECT_EQ(p.stereo, 1);
    EXPECT_EQ(p.is16Bit, 0);
    EXPECT_EQ(p.fs, 12000);
    VoiceHeaderBlock got;
    ASSERT_EQ(ProbeWaveExQuiet(p, &got), WaveError::None);
    EXPECT_EQ(got.present, 1);
    EXPECT_EQ(got.header, block.header);

    // A longer "hqhd" chunk gives its first 128 bytes; the walk goes on behind it.
    auto raw = block.header.Encode();
    Bytes longer(raw.begin(), raw.end());
    Cat(longer, {0xAA});
    // The 129-byte "hqhd" body is odd-sized, so it takes a pad byte before the data chunk.
    auto path = Put("long.wav", Riff({Fmt(1, 8000, 16), Chunk("hqhd", longer, std::nullopt, true), Data16({4})}));
    WaveInfo q;
    q.path = path.string();
    VoiceHeaderBlock fromLong;
    ASSERT_EQ(ProbeWaveExQuiet(q, &fromLong), WaveError::None);
    EXPECT_EQ(fromLong.present, 1);
    EXPECT_EQ(fromLong.header, block.header);
    EXPECT_EQ(q.sampleCount, 1);

    // The "adpm" bytes, read up to the caller's capacity.
    std::array<std::uint8_t, 2> small{};
    std::array<std::uint8_t, 8> whole{};
    std::size_t n = 0;
    WaveInfo info = Info(w.path, 8);
    // Reading only "adpm" copies as many bytes as the span holds, here 2, and leaves the sample
    // buffers untouched.
    ASSERT_EQ(ReadWaveExQuiet(info, &got, small, kWaveReadAdpm, &n), WaveError::None);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(small, (std::array<std::uint8_t, 2>{1, 2}));
    EXPECT_EQ(info.stereo, 1);  // samples not read: the file's channels
    EXPECT_EQ(info.sampleCount, 5);
    EXPECT_EQ(left[0], 0);
    ASSERT_EQ(ReadWaveExQuiet(info = Info(w.path, 8), &got, whole, kWaveReadAdpm | kWaveReadSamples, &n),
              WaveError::None);
    EXPECT_EQ(n, 5u);  // ceil(2 x 5 / 2)
    EXPECT_EQ(whole, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(left[4], 0x0100);  // 400 = 0x0190: the high byte survives
    EXPECT_EQ(right[4], -256);   // -4 = 0xFFFC: high byte 0xFF
}

TEST_F(WaveReadTest, CodedDataBehindOddSizedSamplesWithoutPadByte) {
    // 8-bit mono with 3 samples: "data" of 3 bytes, "adpm" follows at once.
    std::int16_t l[] = {0x0100, 0x0200, 0x0300};
    WaveInfo w;
    w.is16Bit = 0;
    w.fs = 8000;
    w.sampleCount = 3;
    w.left = l;
    w.path = (dir / "odd.wav").string();
    VoiceHeaderBlock block;
    block.header = VoiceFileHeader::Own(3, 8000, false);
    block.header.attribute = 3;  // "adpm" without "hqhd"
    const std::uint8_t codes[] = {0x21, 0x03};
    ASSERT_EQ(WriteWaveExQuiet(w, block, codes), WaveError::None);
    Bytes file = Get(w.path);
    // The layout is 44 header bytes (RIFF 12, fmt 24, data header 8), then 3 sample bytes and an
    // 8-byte "adpm" header with 2 codes. There is no pad after the odd data, so "adpm" starts at
    // 47.
    ASSERT_EQ(file.size(), 44u + 3 + 8 + 2);
    EXPECT_EQ(Bytes(file.begin() + 47, file.begin() + 51), (Bytes{'a', 'd', 'p', 'm'}));

    std::array<std::uint8_t, 4> adpm{};
    std::size_t n = 0;
    WaveInfo info = Info(w.path);
    VoiceHeaderBlock got;
    // present is preset to 1 to show it is cleared when there is no "hqhd" chunk.
    got.present = 1;
    ASSERT_EQ(ReadWaveExQuiet(info, &got, adpm, kWaveReadSamples | kWaveReadAdpm, &n), WaveError::None);
    EXPECT_EQ(got.present, 0);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(adpm[0], 0x21);
    EXPECT_EQ(adpm[1], 0x03);
    EXPECT_EQ(left[2], 0x0300);
}

TEST_F(WaveReadTest, ZeroBytesWalkAsEmptyChunksWhetherAHoleOrBytes) {
    // Two samples, 64 MiB of zero bytes, then an "adpm" chunk: on disk the
    // zeros are a hole (some not a whole number of eight bytes away), in
    // memory they are bytes; both walks find the same chunk.
    Bytes head = Riff({Fmt(1, 8000, 16), Data16({7, -7})});
    const std::size_t zeros = (64u << 20) + 3;
    Bytes tail;
    CatText(tail, "adpm");
    Cat32(tail, 2);
    Cat(tail, {0x5A, 0xA5});
    const auto path = Put("holes.wav", head);
    // resize_file extends the file with zero bytes, and the tail is then written past them.
    std::filesystem::resize_file(path, head.size() + zeros);
    {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(head.size() + zeros));
        out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    }
    // The same bytes are built in memory for the MemorySource walk.
    Bytes whole = head;
    whole.resize(head.size() + zeros, 0);
    whole.insert(whole.end(), tail.begin(), tail.end());

    std::array<std::uint8_t, 2> fromFile{}, fromMemory{};
    WaveInfo info = Info(path);
    ASSERT_EQ(ReadWaveExQuiet(info, nullptr, fromFile, kWaveReadAdpm), WaveError::None);
    MemorySource memory(whole);
    info = Info(path);
    ASSERT_EQ(ReadWaveExQuiet(memory, info, nullptr, fromMemory, kWaveReadAdpm), WaveError::None);
    // Both walks must give the same bytes, whatever they find in the misaligned file.
    EXPECT_EQ(fromFile, fromMemory);

    // Eight bytes later the chunk lies on the walk's step and is found.
    const auto aligned = Put("aligned.wav", head);
    // Five more zeros make 64 MiB + 8, a whole number of eight-byte steps.
    std::filesystem::resize_file(aligned, head.size() + zeros + 5);
    {
        std::ofstream out(aligned, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(head.size() + zeros + 5));
        out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    }
    info = Info(aligned);
    ASSERT_EQ(ReadWaveExQuiet(info, nullptr, fromFile, kWaveReadAdpm), WaveError::None);
    EXPECT_EQ(fromFile, (std::array<std::uint8_t, 2>{0x5A, 0xA5}));
}

TEST_F(WaveReadTest, RefusalsWithEachProgramsMessage) {
    Bytes fmtBefore = Riff({Fmt(1, 8000, 16)});
    const char* const onlyPcm = "only 8-bit and 16-bit PCM samples can be used.";
    struct Case {
        const char* what;
        Bytes bytes;
        WaveError error;
        std::string why;  // the message's last line
    };
    // Each case names the WaveError class and the reason line that WaveFileProblem gives for the
    // file.
    const Case cases[] = {
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, WaveError::Read,
         "It is not a RIFF WAVE file."},
        {"not WAVE", Riff({Fmt(1, 8000, 16), Data16({1})}, "AVI "), WaveError::Read, "It is not a RIFF WAVE file."},
        {"format tag 3", Riff({Fmt(1, 8000, 32, 3), Data16({1, 2})}), WaveError::NotPcm,
         std::string("Its samples are floating-point numbers; ") + onlyPcm},
        {"extensible format", Riff({Fmt(1, 8000, 16, 0xFFFE), Data16({1, 2})}), WaveError::NotPcm,
         "Its samples are not PCM (format FFFE)."},
        {"three channels", Riff({Fmt(3, 8000, 16), Data16({1, 2, 3})}), WaveError::NotPcm,
         "It has 3 channels; only mono and stereo files can be used."},
        {"24 bits", Riff({Fmt(1, 8000, 24), Data16({1, 2, 3})}), WaveError::NotPcm,
         std::string("Its samples have 24 bits; ") + onlyPcm},
        {"rate 0", Riff({Fmt(1, 0, 16), Data16({1})}), WaveError::NotPcm, "Its sampling rate of 0 Hz cannot be used."},
        {"fmt of 14 bytes", Riff({Fmt(1, 8000, 16, 1, 14), Data16({1})}), WaveError::Read,
         "Its format chunk is cut short."},
        {"data before fmt", Riff({Data16({1}), Fmt(1, 8000, 16)}), WaveError::Read,
         "Its samples come before their format chunk."},
        {"no data", fmtBefore, WaveError::Read, "It holds no samples (no data chunk)."},
        {"data beyond the file", Riff({Fmt(1, 8000, 16), {"data", {1, 0}, 0x7FFFFFF0u}}), WaveError::Read,
         "It is cut short: 2 of its 2147483632 bytes of samples are in the file."},
        {"12 bytes", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, WaveError::Read,
         "It has no format chunk."},
    };
    struct Texts {
        WaveProgram program;
        const char* notPcm;
        const char* read;
    };
    // Each program uses its own title text for the two error classes.
    const Texts programs[] = {
        {WaveProgram::WaveEditor, "This File is Not 'PCM'.", "File Read Error."},
        {WaveProgram::Composite, "This file is NOT 'PCM'.", "File Read Error."},
        {WaveProgram::RomFile, "This file format is not PCM.", "File read error."},
    };
    for (const Case& k : cases) {
        auto path = Put("bad.wav", k.bytes);
        EXPECT_EQ(WaveFileProblem(path.string()), k.why) << k.what;
        for (const Texts& t : programs) {
            for (int fn = 0; fn < 2; ++fn) {
                WaveInfo info = Info(path);
                RecordingPrompt prompt;
                VoiceHeaderBlock block;
                // fn 0 uses ReadWave and fn 1 uses ProbeWaveEx; each must fail with exactly one
                // Stop message.
                int result = fn == 0 ? ReadWave(info, prompt, t.program) : ProbeWaveEx(info, &block, prompt, t.program);
                EXPECT_EQ(result, 0) << k.what;
                ASSERT_EQ(prompt.messages.size(), 1u) << k.what;
                // The program's text, then the file and why it is refused.
                EXPECT_EQ(prompt.messages[0].text,
                          std::string(k.error == WaveError::NotPcm ? t.notPcm : t.read) + "\n" + path.string() +
                              "\n" + k.why)
                    << k.what;
                EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
            }
        }
        WaveInfo info = Info(path);
        // The quiet readers give the same error class without any message.
        EXPECT_EQ(ReadWaveQuiet(info), k.error) << k.what;
        info = Info(path);
        VoiceHeaderBlock block;
        EXPECT_EQ(ReadWaveExQuiet(info, &block, {}, kWaveReadSamples | kWaveBothChannels), k.error) << k.what;
        info = Info(path);
        EXPECT_EQ(ProbeWaveQuiet(info), k.error) << k.what;
    }
    auto good = Put("good.wav", Riff({Fmt(1, 8000, 16), Data16({1})}));
    // A readable file gives an empty problem text.
    EXPECT_EQ(WaveFileProblem(good.string()), "");
    // Status 1 maps to open, 2 to read and 3 to write, with wording per program. Status 0 gives no
    // text.
    EXPECT_EQ(VoiceFileStatusText(1, WaveProgram::WaveEditor), "File Open Error.");
    EXPECT_EQ(VoiceFileStatusText(2, WaveProgram::Composite), "File Read Error.");
    EXPECT_EQ(VoiceFileStatusText(3, WaveProgram::WaveEditor), "File Write Error.");
    EXPECT_EQ(VoiceFileStatusText(2, WaveProgram::RomFile), "File read error.");
    EXPECT_EQ(VoiceFileStatusText(0, WaveProgram::RomFile), "");
    const std::string missing = (dir / "missing.wav").string();
    WaveInfo info = Info(missing);
    RecordingPrompt prompt;
    EXPECT_EQ(ReadWave(info, prompt, WaveProgram::RomFile), 0);
    EXPECT_EQ(ProbeWaveEx(info, nullptr, prompt, WaveProgram::Composite), 0);
    // For a missing file, RomFile uses lower case and Composite uses title case. Both add the same
    // reason line.
    EXPECT_EQ(prompt.Texts(), (std::vector<std::string>{"File open error.\n" + missing + "\nThe file does not exist.",
                                                        "File Open Error.\n" + missing + "\nThe file does not exist."}));
}

TEST_F(WaveReadTest, RoundTripThroughTheWriterForEveryFormat) {
    std::array<std::int16_t, 4> l{-32768, -1, 256, 32767}, r{5, -300, 12345, -12345};
    for (int bits16 : {0, 1}) {
        for (int st : {0, 1}) {
            WaveInfo w;
            w.is16Bit = bits16;
            w.fs = 32000;
            w.sampleCount = 4;
            w.stereo = st;
            w.left = l.data();
            w.right = r.data();
            w.path = (dir / "rt.wav").string();
            ASSERT_EQ(WriteWaveQuiet(w), WaveError::None);
            left.fill(0);
            right.fill(0);
            WaveInfo info = Info(w.path);
            ASSERT_EQ(ReadWaveQuiet(info), WaveError::None);
            EXPECT_EQ(info.sampleCount, 4);
            EXPECT_EQ(info.stereo, st);
            for (int i = 0; i < 4; ++i) {
                // 8-bit storage keeps only the high byte: -1 becomes 0xFF00 = -256, and 32767
                // becomes 32512.
                const std::int16_t wantL = bits16 ? l[i] : static_cast<std::int16_t>(l[i] & 0xFF00);
                const std::int16_t wantR = bits16 ? r[i] : static_cast<std::int16_t>(r[i] & 0xFF00);
                EXPECT_EQ(left[i], wantL) << bits16 << st << i;
                // A mono read leaves the right buffer at zero.
                EXPECT_EQ(right[i], st ? wantR : 0) << bits16 << st << i;
            }
        }
    }
}
