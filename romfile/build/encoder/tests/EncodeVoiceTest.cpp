/*
 * Exercises VoiceEncoder, which codes a voice's samples with a worksheet coding method. For a PCM
 * voice file, the packed codes are appended behind the samples, and the header records the method,
 * the attribute and the added noise. For a wave file, the codes stay in the encoder until
 * ReadCodedBack takes them. Expected bytes are built independently: CodeChannel codes each channel
 * from a fresh coder reset, and PackCodes packs the result. Each test gets a fresh folder, the
 * fixture's device and noise settings, and a RecordingPrompt whose collected messages show what
 * the user would be told.
 */
#include "hq/romf/EncodeVoice.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <cmath>
#include <filesystem>
#include <utility>

#include "CRuvADPCM.h"
#include "TestSignals.h"
#include "ZN9579.h"
#include "hq/AtomicFile.h"
#include "hq/Bytes.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/CodedSize.h"
#include "hq/QuvoFile.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/TestVoiceFiles.h"
#include "hq/romf/VoiceHelpers.h"
#include "hq/WaveFile.h"

namespace hq {
namespace {

namespace fs = std::filesystem;
using M = CodingMethod;

// The cast truncates toward zero, so Tone(9, 0.7, 9000) gives 0 first and then 9000 × sin(0.7) ≈
// 5797.96, stored as 5797.
std::vector<int16_t> Tone(int n, double step, int16_t amplitude) {
    std::vector<int16_t> s(n);
    for (int i = 0; i < n; ++i) s[i] = static_cast<int16_t>(amplitude * std::sin(i * step));
    return s;
}

// One channel coded the way the chip's coder sees it: reset, then all
// samples, one code per byte.
std::vector<uint8_t> CodeChannel(const std::vector<int16_t>& samples, int adpcmMethod) {
    // Only the channel count and sample width are set; the zero-initialised rest describes a plain
    // mono 16-bit stream.
    WAVEFORMATEX format{};
    format.nChannels = 1;
    format.wBitsPerSample = 16;
    // A nonzero return means the coder refused the method, which fails the calling test here
    // rather than yielding garbage codes.
    EXPECT_EQ(adpcmReset(format, static_cast<char>(adpcmMethod)), 0);
    std::vector<uint8_t> codes(samples.size());
    // The length is given in bytes, two per 16-bit sample, so five samples pass 10; the output
    // holds one code per byte, hence codes has one entry per sample.
    adpcmEnc(samples.data(), codes.data(), static_cast<uint32_t>(2 * samples.size()));
    return codes;
}

// Stands in for the per-voice noise question: it logs every voice name and the values it was
// offered, and when answer is true it replaces them with newFrequency and newLevel; the return
// value acts as accept (true) or cancel (false).
class RecordingAsk : public NoiseReductionAsk {
public:
    bool answer = true;
    int32_t newFrequency = 0;
    double newLevel = 0;
    std::vector<std::string> names;
    bool AskForVoice(const std::string& voiceName, int32_t& frequency, double& level) override {
        names.push_back(voiceName);
        // Captured before any overwrite, so a test can check what the encoder offered, such as the
        // worksheet's own frequency.
        askedFrequency = frequency;
        askedLevel = level;
        if (answer) {
            frequency = newFrequency;
            level = newLevel;
        }
        return answer;
    }
    int32_t askedFrequency = 0;
    double askedLevel = 0;
};

// Every test starts with a device of its own, noise reduction off, a fresh temporary folder and an
// empty prompt log.
class EncodeVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc_.Device = MakeDeviceParams(8);  // KVK3912, family 4
        // Off by default, so only the tests that switch it on get a sine added and a noise
        // frequency in the header.
        doc_.NoiseReduction.Enabled = 0;
    }

    // A null right channel writes a mono file, by passing an empty vector; the sampling rate
    // defaults to 8000.
    std::string WritePcm(const std::string& name, const std::vector<int16_t>& left,
                         const std::vector<int16_t>* right = nullptr, uint16_t fs = 8000) {
        return test::WritePcm((folder_ / name).string(), left, right ? *right : std::vector<int16_t>{}, fs);
    }
    std::string WriteWav(const std::string& name, std::vector<int16_t> left,
                         std::vector<int16_t>* right = nullptr) {
        return test::WriteWav((folder_ / name).string(), std::move(left), right ? *right : std::vector<int16_t>{});
    }
    Bytes FileBytes(const std::string& path) {
        Bytes b;
        EXPECT_TRUE(ReadWholeFile(path, b));
        return b;
    }

    test::TestFolder testFolder_{"hq_encode_"};
    // A reference into testFolder_, valid only because members are initialised in declaration
    // order and testFolder_ comes first.
    const fs::path& folder_ = testFolder_.Path();
    WorksheetDocument doc_;
    RecordingPrompt prompt_;
};

// These methods report success even for a file that does not exist and show no message, so
// EncodeVoice does not open the voice for them.
TEST_F(EncodeVoiceTest, UncodedMethodsNeedNoFile) {
    VoiceEncoder encoder(doc_, prompt_);
    for (M m : {M::NonlinearPcm8, M::StraightPcm8, M::StraightPcm16, M::Melody})
        EXPECT_EQ(encoder.EncodeVoice((folder_ / "missing.pcm").string(), m), 1);
    EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(EncodeVoiceTest, MonoPcmVoiceGetsCodesBehindItsSamples) {
    const std::vector<int16_t> samples{1000, -2000, 3000, -4000, 5000};
    const std::string path = WritePcm("mono.pcm", samples);
    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_4bit), 1);
    EXPECT_TRUE(prompt_.messages.empty());

    // The reference codes come from a freshly reset coder, the same way the encoder must start
    // each voice.
    const std::vector<uint8_t> c = CodeChannel(samples, METHOD_4BIT_ADPCM2);
    // Five codes: the fifth alone in the low nibble of the third byte.
    const std::vector<uint8_t> expected{static_cast<uint8_t>(c[0] | c[1] << 4),
                                        static_cast<uint8_t>(c[2] | c[3] << 4), c[4]};
    const Bytes file = FileBytes(path);
    // 128 header bytes, then 5 samples × 2 bytes = 10, then 3 bytes of packed 4-bit codes, since
    // five codes round up to three bytes.
    ASSERT_EQ(file.size(), 128u + 10 + 3);
    // Offset 138 = 128 + 10, the first byte after the samples.
    EXPECT_EQ(Bytes(file.begin() + 138, file.end()), expected);
    EXPECT_EQ(GetU16(&file[8]), 2);            // codedCode "4bit ADPCM2"
    EXPECT_EQ(GetU16(&file[18]), 3);           // attribute: coded-data bit set
    EXPECT_EQ(GetU32(&file[22]), 0xFFFFFFFFu); // no noise added
    EXPECT_EQ(GetF64(&file[26]), 0.0);
    EXPECT_EQ(GetI16(&file[128]), 1000);       // samples untouched

    // Reading back from the file must yield the same packed bytes that were appended.
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_4bit, back));
    EXPECT_EQ(back, expected);
    // The work buffer holds the voice.
    EXPECT_EQ(std::vector<int16_t>(doc_.WorkPcmA.begin(), doc_.WorkPcmA.begin() + 5), samples);
}

// Each channel is coded on its own from a reset, never continuing the coder state from the left
// channel into the right.
TEST_F(EncodeVoiceTest, StereoPcmVoiceCodesEachChannelFromAReset) {
    const std::vector<int16_t> left{100, 2000, -3000, 12000, -20000};
    const std::vector<int16_t> right{-5000, 7000, 9000, -100, 30000};
    const std::string path = WritePcm("stereo.pcm", left, &right);
    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_4bit), 1);
    const std::vector<uint8_t> l = CodeChannel(left, METHOD_4BIT_ADPCM2);
    const std::vector<uint8_t> r = CodeChannel(right, METHOD_4BIT_ADPCM2);
    std::vector<uint8_t> codes = l;
    codes.insert(codes.end(), r.begin(), r.end());
    // PackCodes packs each channel separately, so the right channel begins on a fresh byte: 5
    // codes → 3 bytes per channel, 6 in all.
    const std::vector<uint8_t> expected = PackCodes(M::Adpcm2_4bit, codes, 5, 2);
    ASSERT_EQ(expected.size(), 6u);  // the right channel starts at byte 3
    EXPECT_EQ(expected[3], static_cast<uint8_t>(r[0] | r[1] << 4));
    const Bytes file = FileBytes(path);
    // 128 header bytes, 2 channels × 5 samples × 2 bytes = 20 sample bytes, then the 6 code bytes.
    ASSERT_EQ(file.size(), 128u + 20 + 6);
    // 148 = 128 + 20, where the codes begin.
    EXPECT_EQ(Bytes(file.begin() + 148, file.end()), expected);
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_4bit, back));
    EXPECT_EQ(back, expected);
    // The second work buffer receives the right channel's samples.
    EXPECT_EQ(std::vector<int16_t>(doc_.WorkPcmB.begin(), doc_.WorkPcmB.begin() + 5), right);
}

TEST_F(EncodeVoiceTest, WaveVoiceCodesStayInMemoryNoFileBesideIt) {
    const std::vector<int16_t> samples = Tone(9, 0.7, 9000);
    const std::string path = WriteWav("hello.wav", samples);
    // A user's own file of the intermediate's name is never touched.
    const Bytes mine{1, 2, 3};
    // A file named like the encoder's intermediate, with its own three bytes, checks that nothing
    // is written beside the wave.
    ASSERT_TRUE(WriteFileAtomic(folder_ / "hello.adp", mine));
    const Bytes before = FileBytes(path);

    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_2bit), 1);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(FileBytes((folder_ / "hello.adp").string()), mine);
    // Only the wave and the user's file remain in the folder, so the encoder created nothing on
    // disk.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);

    const std::vector<uint8_t> expected =
        PackCodes(M::Adpcm2_2bit, CodeChannel(samples, METHOD_2BIT_ADPCM2), 9, 1);
    // Nine 2-bit codes, four to a byte, round up to three bytes.
    ASSERT_EQ(expected.size(), 3u);
    // The codes of one voice wait in the encoder until ReadCodedBack collects them.
    EXPECT_EQ(encoder.PendingWaveCodes(), 1u);
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_2bit, back));
    EXPECT_EQ(back, expected);
    EXPECT_FALSE(encoder.ReadCodedBack(path, M::Adpcm2_2bit, back));  // taken once
    EXPECT_EQ(encoder.PendingWaveCodes(), 0u);
}

TEST_F(EncodeVoiceTest, StereoWaveVoiceCodesBothChannels) {
    std::vector<int16_t> left = Tone(9, 0.4, 7000), right = Tone(9, 1.1, 15000);
    // The upper-case extension still marks the file as a wave.
    const std::string path = WriteWav("duo.WAV", left, &right);
    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_7bit), 1);
    std::vector<uint8_t> codes = CodeChannel(left, METHOD_7BIT_ADPCM2);
    const std::vector<uint8_t> r = CodeChannel(right, METHOD_7BIT_ADPCM2);
    codes.insert(codes.end(), r.begin(), r.end());
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_7bit, back));
    EXPECT_EQ(back, PackCodes(M::Adpcm2_7bit, codes, 9, 2));
    // The 7-bit codes take one byte each: 9 codes × 2 channels = 18 bytes.
    EXPECT_EQ(back.size(), 18u);
}

TEST_F(EncodeVoiceTest, GlobalNoiseSineOnTheLeftChannelOnly) {
    doc_.NoiseReduction.Enabled = 1;
    doc_.NoiseReduction.Global = 1;
    doc_.NoiseReduction.Frequency = 5.0;
    doc_.NoiseReduction.Level = 1.0;
    // One second of silence at 8000 Hz, so any nonzero left sample must come from the added sine.
    const std::vector<int16_t> left(8000, 0);
    const std::vector<int16_t> right = Tone(8000, 0.01, 3000);
    const std::string path = WritePcm("noise.pcm", left, &right);
    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm_4bit), 1);

    std::vector<int16_t> dithered = left;
    // With n = fs = 8000 at 5 Hz, a half period spans 800 samples and ten fit whole; only the left
    // channel is dithered, the right is coded as written.
    AddNoiseDither(dithered, 8000, 8000, 5.0, 1.0);
    std::vector<uint8_t> codes = CodeChannel(dithered, METHOD_4BIT_ADPCM1);
    const std::vector<uint8_t> r = CodeChannel(right, METHOD_4BIT_ADPCM1);
    codes.insert(codes.end(), r.begin(), r.end());
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm_4bit, back));
    EXPECT_EQ(back, PackCodes(M::Adpcm_4bit, codes, 8000, 2));

    const Bytes file = FileBytes(path);
    EXPECT_EQ(GetU16(&file[8]), 0);  // codedCode "4bit ADPCM"
    // The header keeps the frequency and level that were used for the dither.
    EXPECT_EQ(GetU32(&file[22]), 5u);
    EXPECT_EQ(GetF64(&file[26]), 1.0);
    EXPECT_DOUBLE_EQ(doc_.NoiseReduction.ActualFrequency, 5.0);
    // 320 = trunc(1.0 × 20.47) × 16; the worksheet keeps the frequency and amplitude actually
    // applied.
    EXPECT_EQ(doc_.NoiseReduction.Amplitude, 320);
    // The buffers hold the voice without the sine.
    EXPECT_EQ(doc_.WorkPcmA[400], 0);
}

// With Global off, each voice whose method adds the sine is put to the NoiseReductionAsk before
// coding.
TEST_F(EncodeVoiceTest, IndividualNoiseAskedPerVoice) {
    doc_.NoiseReduction.Enabled = 1;
    doc_.NoiseReduction.Global = 0;
    doc_.NoiseReduction.Frequency = 5.0;
    doc_.NoiseReduction.Level = 1.0;
    const std::string path = WritePcm("Ask.PCM", Tone(4000, 0.05, 4000));
    RecordingAsk ask;
    VoiceEncoder encoder(doc_, prompt_, &ask);

    ask.answer = false;  // Cancel: this voice without the sine
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm_3bit), 1);
    Bytes file = FileBytes(path);
    EXPECT_EQ(GetU16(&file[8]), 1);  // codedCode "3bit ADPCM"
    // After a cancel the header marks no noise, and the worksheet's frequency stays unchanged.
    EXPECT_EQ(GetU32(&file[22]), 0xFFFFFFFFu);
    EXPECT_EQ(doc_.NoiseReduction.Frequency, 5.0);

    ask.answer = true;
    ask.newFrequency = 7;
    ask.newLevel = 2.5;
    // On acceptance, the answered 7 Hz and 2.5 go into the header and back into the worksheet's
    // noise settings.
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm_4bit), 1);
    file = FileBytes(path);
    EXPECT_EQ(GetU32(&file[22]), 7u);
    EXPECT_EQ(GetF64(&file[26]), 2.5);
    EXPECT_EQ(doc_.NoiseReduction.Frequency, 7.0);
    EXPECT_EQ(doc_.NoiseReduction.Level, 2.5);
    // The voice is named by its file name alone, letter case kept, once per question.
    EXPECT_EQ(ask.names, (std::vector<std::string>{"Ask.PCM", "Ask.PCM"}));
    // The second question still offered 5, because the cancelled first one changed nothing.
    EXPECT_EQ(ask.askedFrequency, 5);

    // Not asked for the methods without the sine.
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_4bit), 1);
    // The count stays at two, so no third question was asked.
    EXPECT_EQ(ask.names.size(), 2u);
}

TEST_F(EncodeVoiceTest, EightBitAdpcm2ReadsBackEveryCode) {
    const std::vector<int16_t> samples = Tone(10, 0.9, 20000);
    const std::string path = WritePcm("eight.pcm", samples);
    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_4bit), 1);  // leaves the coded-data bit
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_8bit), 1);
    const Bytes file = FileBytes(path);
    // Re-coding overwrites the method code and the attribute that the 4-bit run left behind.
    EXPECT_EQ(GetU16(&file[8]), 0);
    EXPECT_EQ(GetU16(&file[18]), 1);  // no coded-data bit for "8bit ADPCM2"
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_8bit, back));
    EXPECT_EQ(back, CodeChannel(samples, METHOD_8BIT_ADPCM2));  // 10 bytes, not 5
}

// Shared with FakeBlockEncoder, which cannot carry state of its own; tests must clear them before
// each use.
uint32_t gBlockCalls = 0;
std::vector<std::tuple<int, int, int, uint32_t>> gBlockArgs;
// Mimics the block encoder's signature. The buffer operation writes the marker pair 0xB0 0xB1
// before every 510 output bytes, then the low byte of every second sample, and returns the byte
// count; every other operation writes nothing and returns 0. For 1022 samples that gives 511 bytes
// plus two markers at steps 0 and 510: 515.
uint32_t FakeBlockEncoder(char op, char channel, char kind, const int16_t* pcm, uint32_t count,
                          uint8_t* out) {
    ++gBlockCalls;
    gBlockArgs.emplace_back(op, channel, kind, count);
    if (op == kBlockOpBuffer) {
        // Marks the bytes it writes: block header, then one byte per two samples.
        const uint32_t m = (count + 1) / 2;
        uint32_t written = 0;
        for (uint32_t i = 0; i < m; ++i) {
            if (i % 510 == 0) {
                out[written++] = 0xB0;
                out[written++] = 0xB1;
            }
            // Takes every second sample, keeping the bytes traceable back to the left channel's
            // values.
            out[written++] = static_cast<uint8_t>(pcm[2 * i] & 0xFF);
        }
        return written;
    }
    return 0;
}

TEST_F(EncodeVoiceTest, BlockFormatFamilyCodesTheLeftChannelOnly) {
    doc_.Device = MakeDeviceParams(44);  // ZN9579, family 19
    // The left channel counts 0, 1, 2, … and the right is constant 0x55, so every coded byte shows
    // which channel it came from.
    std::vector<int16_t> left(1022), right(1022, 0x55);
    for (int i = 0; i < 1022; ++i) left[i] = static_cast<int16_t>(i);
    const std::string path = WritePcm("block.pcm", left, &right);

    VoiceEncoder refused(doc_, prompt_);
    // With no block encoder, the family cannot code at all: EncodeVoice returns 0 and shows the
    // initialise error.
    refused.SetBlockEncoder(nullptr);
    EXPECT_EQ(refused.EncodeVoice(path, M::Adpcm2_4bit), 0);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Convert initialize error."});

    gBlockCalls = 0;
    gBlockArgs.clear();
    VoiceEncoder encoder(doc_, prompt_);
    encoder.SetBlockEncoder(&FakeBlockEncoder);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_4bit), 1);
    ASSERT_EQ(gBlockArgs.size(), 2u);
    // The first call carries only zeros; the second is the single buffer call with one channel,
    // kind 0 and all 1022 left samples.
    EXPECT_EQ(gBlockArgs[0], std::make_tuple(0, 0, 0, 0u));
    EXPECT_EQ(gBlockArgs[1], std::make_tuple(4, 1, 0, 1022u));  // one channel, kind 0, n samples

    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_4bit, back));
    // 511 bytes from the samples plus two marker pairs, at 0 and at 512.
    ASSERT_EQ(back.size(), 515u);  // 511 code bytes + two block headers
    EXPECT_EQ(back[0], 0xB0);
    EXPECT_EQ(back[2], 0);
    // back[2] and back[3] are left[0] and left[2], the low bytes of samples 0 and 2.
    EXPECT_EQ(back[3], 2);  // left samples only
    // The second block's marker follows 2 header bytes and 510 code bytes.
    EXPECT_EQ(back[512], 0xB0);
    const Bytes file = FileBytes(path);
    EXPECT_EQ(GetU16(&file[8]), 11);  // codedCode "4bit ADPCM2" of family 19
    // Both channels' samples stay in the file, 2 × 1022 × 2 = 4088 bytes, even though only the
    // left was coded.
    EXPECT_EQ(file.size(), 128u + 4 * 1022 + 515);
}

TEST_F(EncodeVoiceTest, BlockFormatFamilyThroughTheLinkedLibrary) {
    // Without SetBlockEncoder, the encoder uses the linked ZN9579 library.
    ASSERT_EQ(LinkedBlockEncoder(), &zn9579_enc);
    doc_.Device = MakeDeviceParams(44);  // ZN9579, family 19
    const std::vector<int16_t> left = Tone(1020, 0.03, 12000), right = Tone(1020, 0.2, 5000);
    const std::string path = WritePcm("zn.pcm", left, &right);
    VoiceEncoder encoder(doc_, prompt_);
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_4bit), 1);
    std::vector<uint8_t> back;
    ASSERT_TRUE(encoder.ReadCodedBack(path, M::Adpcm2_4bit, back));
    // 1020 samples at 4 bits fill exactly 510 bytes, one block behind its 2-byte header.
    ASSERT_EQ(back.size(), 512u);  // one block: header and 510 code bytes
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 0);
    // The left channel alone, as one mono stream.
    std::vector<uint8_t> direct(600);
    // Coding the left channel directly, from its own reset, must reproduce the encoder's stream
    // byte for byte; 600 bytes leave room beyond the expected 512.
    zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
    ASSERT_EQ(zn9579_enc(OP_BUFFER, 1, ZN9579_4BIT_ADPCM2, left.data(), 1020, direct.data()), 512u);
    direct.resize(512);
    EXPECT_EQ(back, direct);
    EXPECT_TRUE(prompt_.messages.empty());
}

// The linked library's stream for each coding method of the block-format
// family is exactly as long as the coded size reserved for it: every code
// byte started plus two header bytes per block of 510.
TEST(BlockFormatCodedSize, MatchesTheLinkedLibrarysStream) {
    struct Method { int kind; int method; };
    // Coding methods of the worksheet and the kinds they code with.
    const Method methods[] = {{13, 0}, {0, 1}, {5, 5}, {5, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 11}};
    const std::vector<int16_t> signal = testsignals::Varied(41);
    for (const Method& m : methods)
        for (int64_t samples : {1, 2, 3, 4, 5, 1019, 1020, 1021, 2040, 2041, 4079, 4080, 4081, 30001}) {
            SCOPED_TRACE(testing::Message() << "kind " << m.kind << ", " << samples << " samples");
            const std::vector<int16_t> pcm(signal.begin(), signal.begin() + samples);
            // The bytes the library touches: written over both fills.
            std::vector<uint8_t> low(pcm.size() * 2 + 16, 0x00), high(pcm.size() * 2 + 16, 0xFF);
            zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
            zn9579_enc(OP_BUFFER, 1, static_cast<char>(m.kind), pcm.data(), static_cast<uint32_t>(samples), low.data());
            zn9579_enc(OP_RESET, 0, 0, nullptr, 0, nullptr);
            zn9579_enc(OP_BUFFER, 1, static_cast<char>(m.kind), pcm.data(), static_cast<uint32_t>(samples), high.data());
            std::size_t touched = low.size();
            while (touched > 0 && low[touched - 1] == 0x00 && high[touched - 1] == 0xFF) --touched;
            const auto method = static_cast<CodingMethod>(m.method);
            // Guards the table above: the kind used for the direct call must be the one the
            // worksheet method maps to.
            ASSERT_EQ(BlockCodecKindOf(method), m.kind);
            // The reserved size for one channel must equal exactly what the library wrote.
            EXPECT_EQ(static_cast<int64_t>(touched), CodedSize(method, kBlockFormatFamily, samples, 1));
        }
}

TEST_F(EncodeVoiceTest, FailuresShowTheirMessage) {
    VoiceEncoder encoder(doc_, prompt_);
    // A vanished voice.
    EXPECT_EQ(encoder.EncodeVoice((folder_ / "gone.pcm").string(), M::Adpcm2_4bit), 0);
    EXPECT_EQ(encoder.EncodeVoice((folder_ / "gone.WAV").string(), M::Adpcm2_4bit), 0);
    // A header that claims more samples than the file holds.
    std::string lying = WritePcm("lying.pcm", {1, 2, 3, 4});
    {
        Bytes b = FileBytes(lying);
        // The first header word is overwritten with a sample count far beyond the four samples
        // stored.
        PutU32(&b[0], 4000000);
        ASSERT_TRUE(WriteFileAtomic(lying, b));
    }
    EXPECT_EQ(encoder.EncodeVoice(lying, M::Adpcm2_4bit), 0);
    // Every failure adds one message naming the file: a missing file gives the system's reason,
    // and a bad header says why it was rejected.
    EXPECT_EQ(prompt_.Texts(),
              (std::vector<std::string>{
                  "File read error.\n" + (folder_ / "gone.pcm").string() + "\nThe file does not exist.",
                  "File read error.\n" + (folder_ / "gone.WAV").string() + "\nThe file does not exist.",
                  "File read error.\n" + lying + "\nIts voice-file header is cut short or of no known kind."}));

    // A MIRANU voice cannot carry coded data and stays as it was.
    prompt_.messages.clear();
    CQuvoFile miranu;
    miranu.kind = kVoiceMiranu;
    miranu.sampleCount = 4;
    miranu.fs = 8000;
    const std::vector<int16_t> s{0, 100, 200, 300};
    const std::string mpath = (folder_ / "miranu.pcm").string();
    ASSERT_EQ(miranu.Write(mpath, s.data(), nullptr), 1);
    const Bytes before = FileBytes(mpath);
    // A MIRANU voice is refused with two messages, and the file's bytes stay as they were.
    EXPECT_EQ(encoder.EncodeVoice(mpath, M::Adpcm_4bit), 0);
    EXPECT_EQ(prompt_.Texts(),
              (std::vector<std::string>{"Unable to support MIRANU file.", "File write error.\n" + mpath}));
    EXPECT_EQ(FileBytes(mpath), before);
    // Every failure message uses the stop icon.
    for (const auto& m : prompt_.messages) EXPECT_EQ(m.icon, MsgIcon::Stop);

    // A disk that fills up while the codes are stored: the voice is named
    // with the reason, and keeps its old content.
    prompt_.messages.clear();
    const std::string full = WritePcm("full.pcm", {1, 2, 3, 4});
    const Bytes old = FileBytes(full);
    // Every write now fails as if the disk were full; the hook is cleared at once, so later tests
    // write normally.
    SetWriteFaultHook([](const std::filesystem::path&, std::uint64_t, std::size_t) { return ENOSPC; });
    EXPECT_EQ(encoder.EncodeVoice(full, M::Adpcm2_4bit), 0);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"File write error.\n" + full + "\nThe disk is full."});
    // The store either completes or leaves the old bytes in place, never a partial file.
    EXPECT_EQ(FileBytes(full), old);
}

TEST_F(EncodeVoiceTest, WorkBuffersGrowNeverShrink) {
    // Capacity and buffers start at 4, below the 50 samples to come.
    doc_.WorkCapacity = 4;
    doc_.WorkPcmA.assign(4, 0);
    doc_.WorkPcmB.assign(4, 0);
    doc_.WorkCodes.assign(4, 0);
    const std::string path = WritePcm("grow.pcm", Tone(50, 0.3, 1000));
    VoiceEncoder encoder(doc_, prompt_);
    // Coding 50 samples grows the capacity and every work buffer to 50.
    ASSERT_EQ(encoder.EncodeVoice(path, M::Adpcm2_5bit), 1);
    EXPECT_EQ(doc_.WorkCapacity, 50);
    EXPECT_EQ(doc_.WorkPcmA.size(), 50u);
    EXPECT_EQ(doc_.WorkCodes.size(), 50u);
    // A smaller request succeeds without shrinking anything.
    EXPECT_TRUE(GrowWorkBuffers(doc_, 10, prompt_));
    EXPECT_EQ(doc_.WorkCapacity, 50);
    EXPECT_EQ(doc_.WorkPcmA.size(), 50u);
    EXPECT_TRUE(prompt_.messages.empty());

    // Beyond any memory: refused with the message and the system's reason,
    // the buffers kept.
    EXPECT_FALSE(GrowWorkBuffers(doc_, std::int64_t(1) << 40, prompt_));
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"Insufficient memory error.\nThe system is out of memory."});
    // The failed request leaves the capacity and the buffers as they were.
    EXPECT_EQ(doc_.WorkCapacity, 50);
    EXPECT_EQ(doc_.WorkPcmB.size(), 50u);
}

}  // namespace
}  // namespace hq
