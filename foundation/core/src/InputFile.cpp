/*
 * Opens only regular files for reading and serves them through an istream whose buffer tracks the
 * file offset of its first buffered byte, so tellg and seeks inside the buffer need no system
 * call. OpenRegularFile refuses folders and other non-regular files. The InputFile constructor
 * keeps the resulting errno as the open error. ReadWholeFile reads a file into a byte vector under
 * a size limit. NextData and NextHole query the file system for sparse regions and then put the
 * descriptor offset back, so the buffer's offset rule still holds.
 */
#include "hq/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace hq {

int OpenRegularFile(const std::filesystem::path& path, std::uint64_t* size) {
    // Non-blocking, so that opening a FIFO returns at once instead of
    // waiting for a writer; no controlling terminal from a terminal device.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat itself fails, st stays zeroed, so the error given is EINVAL; a folder gives
        // EISDIR. The code is chosen before close, which may change errno.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads of the regular file block as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size comes from this same fstat, so it is the size at open time.
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

InputFile::Buffer::~Buffer() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads until count bytes arrive, end of file, or an error other than EINTR; a short count is the
// only sign of end or error.
std::streamsize InputFile::Buffer::ReadFd(char* out, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, out + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

// The descriptor's offset is always start_ plus what the buffer holds, so
// that a seek inside the buffer needs no call to the system (the chunk walk
// of a WAV file seeks before every small read).
InputFile::Buffer::int_type InputFile::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    // start_ moves past the bytes just consumed, so it again names the file offset of eback();
    // e.g. start_ 0 with 100 bytes buffered becomes 100 before the next read.
    start_ += egptr() - eback();
    // The buffer is allocated on the first underflow only.
    if (!data_) data_.reset(new char[kBufferSize]);
    const std::streamsize n = ReadFd(data_.get(), static_cast<std::streamsize>(kBufferSize));
    setg(data_.get(), data_.get(), data_.get() + n);
    // At end of file or on error the get area is left empty, so a later call tries the descriptor
    // again.
    if (n <= 0) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

std::streamsize InputFile::Buffer::xsgetn(char* out, std::streamsize count) {
    // What the buffer holds first, then large reads straight from the file.
    const std::streamsize buffered = std::min<std::streamsize>(count, egptr() - gptr());
    if (buffered > 0) {
        std::memcpy(out, gptr(), static_cast<std::size_t>(buffered));
        gbump(static_cast<int>(buffered));
    }
    std::streamsize done = buffered;
    if (done == count || fd_ < 0) return done;
    // A remainder of at least a whole buffer bypasses it: the consumed bytes are folded into
    // start_ and the get area is emptied, so the descriptor offset still equals start_ plus zero
    // buffered bytes.
    if (count - done >= static_cast<std::streamsize>(kBufferSize)) {
        start_ += egptr() - eback();
        setg(data_.get(), data_.get(), data_.get());
        const std::streamsize n = ReadFd(out + done, count - done);
        start_ += n;
        return done + n;
    }
    // Smaller remainders refill the buffer through underflow and copy from it until count is met
    // or the file ends.
    while (done < count && underflow() != traits_type::eof()) {
        const std::streamsize n = std::min<std::streamsize>(count - done, egptr() - gptr());
        std::memcpy(out + done, gptr(), static_cast<std::size_t>(n));
        gbump(static_cast<int>(n));
        done += n;
    }
    return done;
}

InputFile::Buffer::pos_type InputFile::Buffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                       std::ios_base::openmode which) {
    // Only input positions are supported; a closed buffer or an output-only request fails with -1,
    // as streambuf expects.
    if (fd_ < 0 || !(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type target = offset;
    if (dir == std::ios_base::cur) {
        // The current position is start_ plus how far gptr has moved; e.g. start_ 1000, gptr 10
        // bytes in, offset 5 gives 1015.
        target = start_ + (gptr() - eback()) + offset;
    } else if (dir == std::ios_base::end) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return pos_type(off_type(-1));
        // The end is measured from the size fstat reports now, not from size_ taken at open.
        target = st.st_size + offset;
    }
    if (target < 0) return pos_type(off_type(-1));
    // A target within the buffered bytes, end included, only moves gptr; e.g. start_ 1000 with 200
    // bytes buffered accepts 1000 through 1200.
    if (target >= start_ && target <= start_ + (egptr() - eback())) {
        setg(eback(), eback() + (target - start_), egptr());
        return pos_type(target);
    }
    // Otherwise the descriptor moves and the buffer is emptied, keeping the offset equal to start_
    // with nothing buffered.
    if (::lseek(fd_, target, SEEK_SET) < 0) return pos_type(off_type(-1));
    start_ = target;
    setg(data_.get(), data_.get(), data_.get());
    return pos_type(target);
}

InputFile::Buffer::pos_type InputFile::Buffer::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

// Runs an lseek query such as SEEK_DATA or SEEK_HOLE, then returns the descriptor to start_ plus
// the buffered bytes so later reads continue after the buffer; the query's errno survives the
// restore.
InputFile::Buffer::off_type InputFile::Buffer::Probe(off_type offset, int whence) {
    const off_type result = ::lseek(fd_, offset, whence);
    const int error = errno;
    ::lseek(fd_, start_ + (egptr() - eback()), SEEK_SET);
    errno = error;
    return result;
}

// Gives the start of the next data at or after offset, clamped to size_; past the end, or when
// closed, it gives size_.
std::uint64_t InputFile::NextData(std::uint64_t offset) {
    if (!IsOpen() || offset >= size_) return size_;
    const auto at = buf_.Probe(static_cast<std::streamoff>(offset), SEEK_DATA);
    if (at >= 0) return std::min<std::uint64_t>(static_cast<std::uint64_t>(at), size_);
    // Any other failure returns offset itself, so the caller treats it as data.
    return errno == ENXIO ? size_ : offset;  // ENXIO: only a hole follows
}

// size_ stands for the hole at the end of the file; a failed probe also gives size_, so the whole
// rest counts as data.
std::uint64_t InputFile::NextHole(std::uint64_t offset) {
    if (!IsOpen() || offset >= size_) return size_;
    const auto at = buf_.Probe(static_cast<std::streamoff>(offset), SEEK_HOLE);
    return at >= 0 ? std::min<std::uint64_t>(static_cast<std::uint64_t>(at), size_) : size_;
}

// The istream base is built before buf_ exists, so it starts with no buffer and is given buf_ by
// init afterwards.
InputFile::InputFile(const std::filesystem::path& path) : std::istream(nullptr) {
    init(&buf_);
    // The stream's operations catch what the buffer throws and only mark
    // the stream bad, unless told to pass it on.
    exceptions(std::ios_base::badbit);
    // On failure the stream stays failed with openError_ set and the buffer unattached, so reads
    // meet fd_ < 0 and return end of file.
    const int fd = OpenRegularFile(path, &size_);
    if (fd < 0) {
        openError_.assign(errno, std::generic_category());
        setstate(std::ios_base::failbit);
        return;
    }
    buf_.Attach(fd);
}

InputFile::~InputFile() = default;

// Refuses files larger than maxBytes before allocating; error, when given, is cleared on success.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::uintmax_t maxBytes,
                   std::error_code* error) {
    const auto fail = [&](std::error_code reason) {
        if (error) *error = reason;
        return false;
    };
    InputFile in(path);
    if (!in.IsOpen()) return fail(in.OpenError());
    if (in.Size() > maxBytes) return fail(std::make_error_code(std::errc::file_too_large));
    // The size is the one seen at open; if the file shrank, the gcount check below reports an I/O
    // error, and bytes beyond it are not read.
    out.resize(static_cast<std::size_t>(in.Size()));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (static_cast<std::uint64_t>(in.gcount()) != in.Size()) return fail(std::make_error_code(std::errc::io_error));
    if (error) error->clear();
    return true;
}

}  // namespace hq
