#include "hq/AtomicFile.h"

#include <random>
#include <system_error>
#include <unistd.h>

namespace hq {

namespace fs = std::filesystem;

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {}

AtomicFile::~AtomicFile() {
    if (!committed_) {
        if (out_.is_open()) out_.close();
        if (!temp_.empty()) {
            std::error_code ec;
            fs::remove(temp_, ec);
        }
    }
}

bool AtomicFile::Open() {
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate = target_;
        candidate += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd() % 1000000);
        std::error_code ec;
        if (fs::exists(candidate, ec)) continue;
        out_.open(candidate, std::ios::binary | std::ios::trunc);
        if (!out_.is_open()) return false;
        temp_ = candidate;
        return true;
    }
    return false;
}

bool AtomicFile::Write(std::span<const std::uint8_t> data) {
    if (!out_.is_open()) return false;
    out_.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out_);
}

bool AtomicFile::Write(std::string_view text) {
    if (!out_.is_open()) return false;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out_);
}

bool AtomicFile::Commit() {
    if (!out_.is_open()) return false;
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.close();
    ok = ok && !out_.fail();
    if (!ok) return false;
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) return false;
    committed_ = true;
    return true;
}

bool WriteFileAtomic(const fs::path& target, std::span<const std::uint8_t> data) {
    AtomicFile f(target);
    return f.Open() && f.Write(data) && f.Commit();
}

bool WriteFileAtomic(const fs::path& target, std::string_view text) {
    AtomicFile f(target);
    return f.Open() && f.Write(text) && f.Commit();
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& out, std::uintmax_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > maxBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<std::uintmax_t>(in.gcount()) == size;
}

}  // namespace hq
