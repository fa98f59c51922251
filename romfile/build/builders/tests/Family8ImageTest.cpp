// Whole images of RomFamily 8 checked byte by byte: the edit ROM of
// sequences, the phrase table, the control block, 4-bit, PCM and melody
// data, the end marker and the fills.  Addresses are the layout's, worked
// out by hand.
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "HexRows.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/FamilyBuilders.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;
using M = CodingMethod;

// Adds to the image fixture a writer of melody files and a setter for chained lines of every kind.
class Family8ImageTest : public ImageFixture {
protected:
    // A ".MEL" melody file: 8-byte header (rate, second word), then data.
    std::string Melody(const std::string& name, const Bytes& data) {
        // The first two header bytes read as a little-endian word give 0x1F40 = 8000. The other
        // six are zero, and the data follows.
        Bytes file{0x40, 0x1F, 0, 0, 0, 0, 0, 0};
        file.insert(file.end(), data.begin(), data.end());
        const fs::path path = voices_.Path() / name;
        // A failed write is recorded as a test failure, but the path is still returned.
        EXPECT_TRUE(WriteFileAtomic(path, file));
        return path.string();
    }
    WorksheetLine& Chain(std::size_t index, LineKind kind, int32_t userAddress, ChainPosition position,
                         std::array<int32_t, 6> attributes) {
        WorksheetLine& line = doc_.Lines[index];
        // Non-voice kinds start from a reset line marked used. A voice keeps what VoiceLine set,
        // so VoiceLine must be called before Chain.
        if (kind != LineKind::Voice) {
            InitLine(line);
            line.used = 1;
        }
        line.kind = kind;
        line.userAddress = userAddress;
        line.chained = 1;
        line.position = position;
        // All six values are copied; a shorter braced list such as {0, 1, 2, 1} leaves the
        // remaining values zero.
        std::copy(attributes.begin(), attributes.end(), line.attribute.begin());
        return line;
    }
};

// Exchanges the two nibbles: 0x12 becomes 0x21.
uint8_t Swap(uint8_t b) { return static_cast<uint8_t>((b >> 4) | (b << 4)); }

// The caller keeps at + bytes.size() within the image.
void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes Control(const char* chipBytes) {
    // The three chip bytes follow one zero byte on the seventh row, at offset 0x61 of the block.
    std::string row6 = std::string("00 ") + chipBytes + " 12*00";
    // Twelve 16-byte rows and 64 zeros make 0x100 bytes, so the block placed at 0xA00 ends where
    // the data begins at 0xB00.
    return HexRows({
        "16*00", "E5 0F E0 14 12*00", "E0 14 60 14 E0 0F 10*00",
        "04 00 0A 80 05 00 0A 80 06 00 0A 80 00 00 0A 80",
        "01 00 0A 80 02 00 0A 80 07 00 0A 80 03 00 0A 80",
        "00 00 0A 86 40 00 0A 90 80 00 0A A0 80 00 0A B2",
        row6.c_str(), "16*00",
        "04 9A BC 45 67 00 08 45 67 01 23 89 AB CD F2 00",
        "0E 34 45 56 67 65 54 32 10 FE DC CE F0 37 20 00",
        "04 03 9A BC 45 80 04 67 23 01 AB 00 03 F2 CD AB",
        "00 00 FF 0D 00 40 68 7F 68 40 00 C0 98 80 98 C0", "64*00",
    });
}

// Element 0 of entries 1..127 is A0 01 unless a line writes there.
Bytes UserTable(uint8_t entry0) {
    // 128 entries of 16 bytes. Byte 0 of the table is the parameter: 0x20 with sequences in the
    // first test, 0x00 with none.
    Bytes table(0x800, 0);
    table[0] = entry0;
    for (int e = 1; e < 128; ++e) {
        table[e * 16] = 0xA0;
        table[e * 16 + 1] = 0x01;
    }
    return table;
}

TEST_F(Family8ImageTest, SequencesVoicesPcmAndMelodyOnKvk3319) {
    UseChip(16);  // KVK3319: MaxDataSize 0x9000; rates 4000, 5333, 6400, 8000 ...
    const std::string v = voices_.Pcm("v.pcm", 1000, 1);
    const std::string p = voices_.Pcm("p.pcm", 1001, 2);
    const Bytes tune{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::string m = Melody("m.MEL", tune);

    doc_.Lines[0] = VoiceLine(v, 5, 1000, M::Adpcm_4bit, 8000);
    Chain(0, LineKind::Voice, 3, ChainPosition::First, {0, 1, 2, 1});
    Chain(1, LineKind::Silence, 3, ChainPosition::Middle, {0, 0, 0, 0, 0, 20});
    Chain(2, LineKind::Beep, 3, ChainPosition::Last, {1, 0, 0, 0, 2, 10});
    doc_.Lines[3] = VoiceLine(p, 6, 1001, M::StraightPcm8, 4000);
    doc_.Lines[3].userAddress = 4;
    doc_.Lines[4] = VoiceLine(m, 7, 10, M::Melody);  // 10 of the file's 12 bytes
    doc_.Lines[4].userAddress = 5;
    doc_.Lines[5] = VoiceLine(v, 5, 1000, M::Adpcm_4bit, 8000);  // shares line 0's data
    doc_.Lines[5].userAddress = 6;
    // 500 bytes + 2 block bytes + end byte; 1000 bytes + 4 + 1; 10 bytes.
    SetAddresses(doc_.Lines[0], 0xB00, 0xCF6);
    SetAddresses(doc_.Lines[5], 0xB00, 0xCF6);
    SetAddresses(doc_.Lines[3], 0xCF7, 0x10E3);
    SetAddresses(doc_.Lines[4], 0x10E4, 0x10ED);
    doc_.DataEnd = 0x10F1;
    ASSERT_EQ(Build(), 1) << prompt_.Last();
    EXPECT_TRUE(prompt_.messages.empty());

    Bytes expected(0x10000, 0xFF);
    // Entries 3..6 are overwritten below. 0x40, 0x50 and 0x60 each name one phrase, for the lines
    // at user addresses 4, 5 and 6.
    Put(expected, 0, UserTable(0x20));
    Put(expected, 0x30, HexRows({"F9 05 A0 14 4E 0A 10*00"}));
    Put(expected, 0x40, {0xE0, 0x06});
    Put(expected, 0x50, {0xE0, 0x07});
    Put(expected, 0x60, {0xE0, 0x05});
    // The phrase table holds 4 bytes per phrase from 0x800, the last three being the start
    // address. Phrase 6 at 0x818, for example, starts at 0xCF7.
    std::fill(expected.begin() + 0x800, expected.begin() + 0xA00, 0x00);
    Put(expected, 0x800 + 5 * 4, {0x00, 0x00, 0x0B, 0x00});
    Put(expected, 0x800 + 6 * 4, {0x44, 0x00, 0x0C, 0xF7});
    Put(expected, 0x800 + 7 * 4, {0x80, 0x00, 0x10, 0xE4});
    Put(expected, 0xA00, Control("00 8F FD"));

    std::size_t at = 0xB00;
    const Bytes codes = StoredCodes(v, 1000, 1, 500);
    // 4-bit codes go in blocks of at most 255 bytes, each behind a length byte. 500 = 255 + 245
    // gives 502 bytes, and the end byte makes 503, up to 0xCF6.
    for (std::size_t done = 0; done < 500; done += 255) {
        const std::size_t length = std::min<std::size_t>(255, 500 - done);
        expected[at++] = static_cast<uint8_t>(length);
        for (std::size_t i = done; i < done + length; ++i) expected[at++] = Swap(codes[i]);
    }
    expected[at++] = 0x00;
    EXPECT_EQ(at, 0xCF7u);
    const std::vector<int16_t> samples = Signal(1001, 2);
    // PCM blocks hold at most 254 bytes: 254 × 3 + 238 = 1000. With four length bytes and the end
    // byte that makes 1005 bytes, up to 0x10E3.
    for (std::size_t done = 0; done < 1000; done += 254) {
        const std::size_t length = std::min<std::size_t>(254, 1000 - done);
        expected[at++] = static_cast<uint8_t>(length);
        for (std::size_t i = done; i < done + length; ++i)
            expected[at++] = static_cast<uint8_t>(samples[i] / 256);
    }
    expected[at++] = 0x00;
    EXPECT_EQ(at, 0x10E4u);
    Put(expected, at, Bytes(tune.begin(), tune.begin() + 10));
    // The end marker takes the last three bytes below MaxDataSize 0x9000. The image is 0x10000
    // long, and 0xFF fills everything else.
    Put(expected, 0x8FFD, {0x01, 0x7A, 0x00});

    const Bytes image = Image();
    ASSERT_EQ(image.size(), 0x10000u);
    EXPECT_EQ(Bytes(image.begin() + 0xB00, image.begin() + 0xB02), (Bytes{0xFF, Swap(codes[0])}));
    // 0xB00 + 1 + 255 = 0xC00 holds the second length byte, 245.
    EXPECT_EQ(image[0xC00], 0xF5);
    EXPECT_EQ(image[0xCF7], 0xFE);
    // Each full PCM block is 255 bytes with its length byte, so the fourth length, 238, sits at
    // 0xCF7 + 765.
    EXPECT_EQ(image[0xCF7 + 3 * 255], 0xEE);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(progress_.positions, (std::vector<long long>{1, 2, 3}));
}

TEST_F(Family8ImageTest, Kvk3317HasNoEndMarker) {
    UseChip(15);  // KVK3317
    const std::string v = voices_.Pcm("v.pcm", 1000, 3);
    doc_.Lines[2] = VoiceLine(v, 1, 1000, M::Adpcm_4bit, 4000);
    SetAddresses(doc_.Lines[2], 0xB00, 0xCF6);
    doc_.DataEnd = 0xCF7;
    doc_.BlankData = 0x00;
    ASSERT_EQ(Build(), 1);

    // No marker is expected anywhere, and BlankData 0x00 fills every byte not written.
    Bytes expected(0x8000, 0x00);
    Put(expected, 0, UserTable(0x00));  // no sequences
    // Phrase 1's descriptor sits at 0x800 + 1 * 4.
    Put(expected, 0x804, {0x04, 0x00, 0x0B, 0x00});
    Put(expected, 0xA00, Control("00 00 00"));
    const Bytes codes = StoredCodes(v, 1000, 1, 500);
    expected[0xB00] = 0xFF;
    for (std::size_t i = 0; i < 255; ++i) expected[0xB01 + i] = Swap(codes[i]);
    expected[0xC00] = 0xF5;
    for (std::size_t i = 255; i < 500; ++i) expected[0xC01 + i - 255] = Swap(codes[i]);
    EXPECT_EQ(Image(), expected);
}

TEST_F(Family8ImageTest, MelodyShorterThanItsLineIsRefused) {
    UseChip(16);
    const std::string m = Melody("short.MEL", {1, 2, 3, 4, 5, 6});
    doc_.Lines[0] = VoiceLine(m, 1, 10, M::Melody);
    SetAddresses(doc_.Lines[0], 0xB00, 0xB09);
    doc_.DataEnd = 0xB0D;
    // Six bytes behind the header fall short of the 10 the line counts, so the build fails with a
    // Stop message and no image.
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"File read error.\nWorksheet line 1: User No : 1, Phrase No : 1\n" +
                                                        m + "\nIt holds 6 bytes of data; the worksheet line counts 10."});
    EXPECT_EQ(prompt_.messages[0].icon, MsgIcon::Stop);
    EXPECT_FALSE(image_.has_value());
}

TEST_F(Family8ImageTest, MissingMelodyFileIsRefused) {
    UseChip(16);
    doc_.Lines[0] = VoiceLine((voices_.Path() / "gone.MEL").string(), 1, 10, M::Melody);
    SetAddresses(doc_.Lines[0], 0xB00, 0xB09);
    doc_.DataEnd = 0xB0D;
    // A missing file fails the build before any image is made.
    EXPECT_EQ(Build(), 0);
    // The open error names the worksheet line, the file and why.
    EXPECT_EQ(prompt_.Texts(), std::vector<std::string>{"File open error.\nWorksheet line 1: User No : 1, Phrase No : 1\n" +
                                                        (voices_.Path() / "gone.MEL").string() +
                                                        "\nThe file does not exist."});
    EXPECT_FALSE(image_.has_value());
}

}  // namespace
}  // namespace hq
