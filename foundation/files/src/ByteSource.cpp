#include "hq/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace hq {

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset >= data_.size()) return 0;
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), data_.size() - offset));
    if (n) std::memcpy(out.data(), data_.data() + offset, n);
    return n;
}

FileSource::FileSource(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return;
    in_.open(path, std::ios::binary);
    if (!in_.is_open()) return;
    size_ = size;
    open_ = true;
}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!open_ || offset >= size_ || out.empty()) return 0;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    if (!in_) return 0;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(want));
    return static_cast<std::size_t>(in_.gcount());
}

}  // namespace hq
