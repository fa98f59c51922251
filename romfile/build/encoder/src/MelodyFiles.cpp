/*
 * Reads the melody and ".MEL" raw data files that worksheets register. OpenData opens the file,
 * learns its length and rewinds. ReadMelodyInfo takes the 5-byte header apart. ReadBehindHeader
 * serves both data readers, copying up to a capacity from behind a 5- or 8-byte header. Each
 * failure shows its message before returning false.
 */
#include "hq/romf/MelodyFiles.h"

#include <algorithm>
#include <filesystem>

#include "hq/Bytes.h"
#include "hq/romf/EncoderMessages.h"
#include "hq/InputFile.h"
#include "hq/MessageDetail.h"

namespace hq {

namespace {

// Learns the length of the opened file; false after the open message.
bool OpenData(const std::string& path, InputFile& in, int64_t& length, UserPrompt& prompt) {
    // The InputFile tests false when it could not be opened.
    if (!in) {
        prompt.Error(FileErrorMessage(kMsgFileOpenError, path, FileAccess::Read));
        return false;
    }
    in.seekg(0, std::ios::end);
    length = static_cast<int64_t>(in.tellg());
    in.seekg(0, std::ios::beg);
    // A negative tellg or a failed stream after the seeks means the length is unknown, which is
    // reported as a read error.
    if (length < 0 || !in) {
        prompt.Error(FileErrorMessage(kMsgFileReadError, path, FileAccess::Read));
        return false;
    }
    return true;
}

bool ReadBehindHeader(const std::string& path, int64_t headerSize, std::vector<uint8_t>& out,
                      int64_t capacity, UserPrompt& prompt) {
    InputFile in{std::filesystem::path(path)};
    int64_t length = 0;
    if (!OpenData(path, in, length, prompt)) return false;
    if (length < headerSize) {
        prompt.Error(FileErrorMessage(kMsgFileReadError, path, FileAccess::Read));
        return false;
    }
    // Example: a 105-byte file behind a 5-byte header with capacity 64 reads 64 bytes. A capacity
    // of 0 or below reads none and yields an empty out.
    const int64_t count = std::max<int64_t>(0, std::min(capacity, length - headerSize));
    std::vector<uint8_t> data(static_cast<std::size_t>(count));
    in.seekg(headerSize);
    if (count > 0) in.read(reinterpret_cast<char*>(data.data()), count);
    if (!in || in.gcount() != count) {
        prompt.Error(FileErrorMessage(kMsgFileReadError, path, FileAccess::Read));
        return false;
    }
    out = std::move(data);
    return true;
}

}  // namespace

bool ReadMelodyInfo(const std::string& path, MelodyInfo& info, UserPrompt& prompt) {
    InputFile in{std::filesystem::path(path)};
    int64_t length = 0;
    if (!OpenData(path, in, length, prompt)) return false;
    uint8_t header[kMelodyHeaderSize] = {};
    // dataSize is int32_t, so data longer than INT32_MAX bytes is refused rather than truncated.
    if (length < kMelodyHeaderSize || length - kMelodyHeaderSize > INT32_MAX ||
        !in.read(reinterpret_cast<char*>(header), kMelodyHeaderSize)) {
        prompt.Error(FileErrorMessage(kMsgFileReadError, path, FileAccess::Read));
        return false;
    }
    info.dataSize = static_cast<int32_t>(length - kMelodyHeaderSize);
    info.kind = header[0];
    // GetU32 reads header bytes 1..4 as the little-endian word.
    info.word = GetU32(header + 1);
    return true;
}

bool ReadMelodyData(const std::string& path, std::vector<uint8_t>& out, int64_t capacity,
                    UserPrompt& prompt) {
    return ReadBehindHeader(path, kMelodyHeaderSize, out, capacity, prompt);
}

bool ReadRawData(const std::string& path, std::vector<uint8_t>& out, int64_t capacity,
                 UserPrompt& prompt) {
    return ReadBehindHeader(path, kRawHeaderSize, out, capacity, prompt);
}

}  // namespace hq
