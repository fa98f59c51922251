#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <system_error>

#include "VoiceSamples.h"
#include "hq/AtomicFile.h"
#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/comp/BatchOps.h"

namespace hq::comp {

namespace fs = std::filesystem;

namespace {

// The largest file that Rename & Copy copies.
constexpr std::uintmax_t kLargestCopy = std::uintmax_t(1) << 32;

// A path as the file system resolves it, for telling whether two names
// are one file.
fs::path SamePlace(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : p;
}

// Copies one cell's file to target, adding what came of it to report.
void CopyOne(const BatchFile& f, const std::string& target, const std::set<fs::path>& sources, BatchReport& report) {
    const fs::path source = f.path;
    std::vector<std::uint8_t> bytes;
    std::error_code ec, writeError;
    const bool replacing = fs::exists(target, ec);
    const bool overSource = SamePlace(target) != SamePlace(f.path) && sources.count(SamePlace(target));
    if (!fs::is_regular_file(f.path, ec)) {
        report.failures.push_back(FileFailure(kUnableToOpen, f.name, f.path, FileProblem(f.path, FileAccess::Read)));
    } else if (!ReadWholeFile(f.path, bytes, kLargestCopy)) {
        const bool tooLarge = fs::file_size(f.path, ec) > kLargestCopy && !ec;
        report.failures.push_back(FileFailure(kUnableToRead, f.name, f.path,
                                              tooLarge ? "It is larger than 4 GB." : FileProblem(f.path, FileAccess::Read)));
    } else if (overSource) {
        report.failures.push_back(
            FileFailure(kUnableToWrite, f.name, target, "The copy would replace another of the files being copied."));
    } else if ((replacing && !MayReplaceFile(target, writeError)) ||
               !ReplaceFile(target, bytes, replacing ? nullptr : &source, &writeError)) {
        // A copy over an existing file keeps that file's mode; a new copy
        // gets the source's mode, as a file copy does.
        report.failures.push_back(FileFailure(kUnableToWrite, f.name, target, WriteProblem(target, writeError)));
    } else {
        report.done.push_back({target, 0});
    }
}

}  // namespace

std::string RenameTarget(const RenameParams& params, int number, const std::string& sourcePath) {
    std::string folder = params.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", params.digits, number);
    return folder + params.front + digits + params.rear + ExtensionOf(sourcePath);
}

BatchReport RenameAndCopyFiles(const std::vector<BatchFile>& files, const RenameParams& params,
                               Progress& progress) {
    // One number per cell: a file that several cells name is copied under
    // each of their numbers, so the numbers follow the cells.
    BatchReport report;
    progress.SetText(params.scope == 0 ? "Rename All Files..." : "Rename Selected Files...");
    progress.SetRange(static_cast<long long>(files.size()));
    progress.SetPos(0);
    // A copy never replaces another of the files being copied: that voice
    // would be lost to the cells that name it.
    std::set<fs::path> sources;
    for (const BatchFile& f : files) sources.insert(SamePlace(f.path));
    int number = 0;
    for (const BatchFile& f : files) {
        progress.Pump();
        ++number;
        try {
            CopyOne(f, RenameTarget(params, number, f.path), sources, report);
        } catch (const std::bad_alloc&) {
            report.failures.push_back(OutOfMemoryMessage(kInsufficientMemory, f.path));
        }
        progress.SetPos(number);
    }
    return report;
}

}  // namespace hq::comp
