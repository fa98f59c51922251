// Golden information files and control tables, worked out by hand from the
// line layouts of the formats.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "MakeRomTestSupport.h"
#include "hq/AtomicFile.h"
#include "hq/InfoFile.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using namespace hq::test;

TEST(InfoFileText, Family6WithCompanionNamesBothChipsAndPadsHexNames) {
    WorksheetDocument doc = DocFor(12);  // KVK3522
    doc.Device.SerialRomIndex = 0;       // KVK3161, 0x20000 bytes
    doc.Device.OscillatorKind = 0;
    doc.Device.OscFrequency = 4096;
    ASSERT_TRUE(ApplyDevice(doc.Device));
    doc.RomSizeName = "256K";
    doc.UnitSize = 0x8000;
    doc.HexFileCount = 12;
    doc.OutputName = "OUTPUT";
    // 800 samples of 4-bit ADPCM: 400 bytes in four 128-byte blocks.
    WorksheetLine& v = doc.Lines[0] = Voice("/v/hello.pcm", "HELLO", 1, 800, CodingMethod::Adpcm_4bit);
    At(v, 0, 0x1FF, 0x18F);
    v.attribute[0] = 0;
    v.attribute[1] = 3;
    v.attribute[2] = 0x0F;

    const std::string expected =
        "< Voice Data Information [ Target : KVK3522(KVK3161) ]  [ fosc : 4096KHz : X'tal ] >\n"
        "\n" +
        Sp(13) + "ROM : 256Kbit (  OUTPUT1.HEX to  OUTPUTC.HEX )\n\n" +
        Sp(59) + "(1)K3522,K3122 start address\n" +
        Sp(59) + "(2)K3522 stop address\n" +
        Sp(62) + "K3122 stop address (upper)\n" +
        Sp(59) + "(3)K3122 stop address (lower)\n\n"
        "No.      File name             Data type        Start    End     Size     (1)    (2)    (3)  Fs      Time\n\n"
        "  1[001] HELLO                 4-bit ADPCM           0 ~    18F (   190) [   0 ~    3 : 0F]   8.0KHz   0.100\n" +
        Sp(88) + "total time =   0.100sec\n" +
        Sp(35) + "blank area =    200 ~  1FFFF ( 1FE00)\n\n" +
        Sp(48) + "(Time =  32.64[sec] at Fs: 8.0[KHz])\n\n";
    EXPECT_EQ(InfFileText(doc), expected);
}

}  // namespace
}  // namespace hq
