// Walks the chunks of a RIFF WAVE file: the "RIFF" header with its "WAVE"
// form type, then chunk after chunk until a chunk header comes up short.
// Each chunk is left at its declared end; a zero pad byte behind a chunk
// of odd size is skipped (the suite itself writes no pad bytes, and its
// chunk ids never begin with a zero byte).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "hq/ByteSource.h"

namespace hq {

struct RiffChunk {
    std::array<char, 4> id{};
    std::uint32_t size = 0;         // declared size of the body
    std::uint64_t bodyOffset = 0;   // offset of the body in the file
    bool Is(std::string_view fourcc) const {
        return fourcc.size() == 4 && std::string_view(id.data(), 4) == fourcc;
    }
    // Bytes of the body that lie inside the file.
    std::uint64_t Available(std::uint64_t fileSize) const {
        return bodyOffset >= fileSize ? 0 : std::min<std::uint64_t>(size, fileSize - bodyOffset);
    }
};

class RiffWalker {
public:
    explicit RiffWalker(ByteSource& source) : source_(source) {}
    // Checks "RIFF" and "WAVE"; false when either is missing or short.
    bool Start();
    // The next chunk header; false at the end of the file.
    bool Next(RiffChunk& chunk);

private:
    ByteSource& source_;
    std::uint64_t pos_ = 12;
};

}  // namespace hq
