// Reading a file the user named: the one way every reader of the suite
// opens what it reads.  Only a regular file is opened; a folder, a device
// (/dev/zero would read as endless zeros) or a FIFO (whose open waits for a
// writer, forever) is refused as a file that cannot be opened, so the
// reader shows its open-error message.  The check is made on the opened
// file itself, so a name swapped for another kind of file between a check
// and the open cannot slip through.
//
// InputFile is a std::istream over the opened file: readers use read,
// seekg, tellg and getline as on a std::ifstream.  A refused or failed open
// leaves the stream failed (`!in` is true), like a std::ifstream.
//
// Memory that runs out while the stream reads (its buffer, the string a
// getline fills) is passed on as std::bad_alloc; a std::ifstream would
// take it in silently as the end of the file, and the reader would then
// blame the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <streambuf>
#include <system_error>
#include <vector>

namespace hq {

// Opens path read-only when it is a regular file (symlinks followed);
// returns the descriptor, or -1 with errno set (EISDIR for a folder,
// EINVAL for a device or FIFO).  Never waits on a FIFO.  The caller closes
// the descriptor.
int OpenRegularFile(const std::filesystem::path& path, std::uint64_t* size = nullptr);

class InputFile : public std::istream {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return buf_.Fd() >= 0; }
    // Why the open failed, as the system said (no such file, no free
    // descriptor, ...; EISDIR and EINVAL as OpenRegularFile gives them).
    std::error_code OpenError() const { return openError_; }
    // The file's length when it was opened.
    std::uint64_t Size() const { return size_; }
    // The first offset from `offset` on that holds data, and the first that
    // starts a hole of a sparse file (Size() when there is none; a file
    // system that keeps no holes has data everywhere).  The read position
    // stays.
    std::uint64_t NextData(std::uint64_t offset);
    std::uint64_t NextHole(std::uint64_t offset);

private:
    class Buffer : public std::streambuf {
    public:
        ~Buffer() override;
        void Attach(int fd) { fd_ = fd; }
        int Fd() const { return fd_; }
        // lseek(offset, whence) without moving the read position.
        off_type Probe(off_type offset, int whence);

    protected:
        int_type underflow() override;
        std::streamsize xsgetn(char* out, std::streamsize count) override;
        pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

    private:
        std::streamsize ReadFd(char* out, std::streamsize count);

        int fd_ = -1;
        off_type start_ = 0;  // file offset of the buffer's first byte
        static constexpr std::size_t kBufferSize = 1 << 16;
        std::unique_ptr<char[]> data_;  // made at the first buffered read
    };

    Buffer buf_;
    std::uint64_t size_ = 0;
    std::error_code openError_;
};

// Reads a whole regular file; false when it cannot be opened (not a
// regular file) or read, or is larger than maxBytes; error, when given,
// then takes the system's reason (EFBIG for a file above maxBytes, EIO for
// one that could not be read whole).  Running out of memory throws
// std::bad_alloc.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                   std::uintmax_t maxBytes = std::uintmax_t(1) << 31, std::error_code* error = nullptr);

}  // namespace hq
