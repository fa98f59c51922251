// hq_hexconv: the suite's Intel HEX reader and writer as a whole process,
// so that they are timed the way srec_cat is.
//   hq_hexconv read IN.hex OUT.bin   reads the HEX file as the ROM writer
//                                    does (up to 32 Mbit) and writes the
//                                    bytes 0 .. last as a binary file
//   hq_hexconv write IN.bin OUT.hex  writes the binary file as records with
//                                    extended linear addresses
// Exit status 0 on success, 1 with a message on standard error otherwise.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <vector>

#include "hq/IntelHex.h"

namespace {

constexpr std::size_t kLargestImage = 0x400000;  // 32 Mbit

int Fail(const char* what) {
    std::fprintf(stderr, "hq_hexconv: %s\n", what);
    return 1;
}

int Read(const char* in, const char* out) {
    std::ifstream source(in, std::ios::binary);
    if (!source) return Fail("cannot open the HEX file");
    std::vector<std::uint8_t> image(kLargestImage, 0xFF);
    std::int64_t first = 0;
    std::int64_t last = -1;
    hq::SilentPrompt prompt;
    hq::CIntelHex hex;
    if (hex.Read(source, image, first, last, prompt) != hq::CIntelHex::kReadOk) return Fail("bad HEX file");
    std::ofstream target(out, std::ios::binary | std::ios::trunc);
    target.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(last + 1));
    target.close();
    return target ? 0 : Fail("cannot write the binary file");
}

int Write(const char* in, const char* out) {
    std::ifstream source(in, std::ios::binary | std::ios::ate);
    if (!source) return Fail("cannot open the binary file");
    const auto length = static_cast<std::uint64_t>(source.tellg());
    std::ofstream target(out, std::ios::binary | std::ios::trunc);
    hq::CIntelHex hex;
    hex.SetMode(1);
    if (!hex.Write(source, target, 0, length)) return Fail("cannot convert");
    target.close();
    return target ? 0 : Fail("cannot write the HEX file");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "read") == 0) return Read(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) return Write(argv[2], argv[3]);
    return Fail("usage: hq_hexconv read IN.hex OUT.bin | write IN.bin OUT.hex");
}
