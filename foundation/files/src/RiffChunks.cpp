#include "hq/RiffChunks.h"

#include <cstring>

#include "hq/Bytes.h"

namespace hq {

bool RiffWalker::Start() {
    std::array<std::uint8_t, 12> head{};
    if (!source_.ReadExact(0, head)) return false;
    if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0)
        return false;
    pos_ = 12;
    return true;
}

bool RiffWalker::Next(RiffChunk& chunk) {
    std::array<std::uint8_t, 8> head{};
    if (!source_.ReadExact(pos_, head)) return false;
    std::memcpy(chunk.id.data(), head.data(), 4);
    chunk.size = GetU32(&head[4]);
    chunk.bodyOffset = pos_ + 8;
    // The next chunk starts at this one's declared end, or one byte later
    // when a chunk of odd size is followed by a zero pad byte.
    std::uint64_t end = chunk.bodyOffset + chunk.size;
    if (chunk.size & 1) {
        std::array<std::uint8_t, 1> pad{};
        if (source_.ReadExact(end, pad) && pad[0] == 0) ++end;
    }
    // Zero bytes walk as empty chunks without a name, eight bytes each,
    // which no reader takes: a hole of a sparse file is passed in one step
    // to the eight bytes that hold its end.
    if (chunk.size == 0 && head == std::array<std::uint8_t, 8>{}) {
        const std::uint64_t data = source_.NextData(end);
        if (data > end) end += (data - end) / 8 * 8;
    }
    pos_ = end;
    return true;
}

}  // namespace hq
