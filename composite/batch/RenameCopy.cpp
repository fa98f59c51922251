/*
 * Builds the numbered names of Rename & Copy and copies each file under its name, reporting
 * failures per file. RenameAndCopyFiles works through the files with repeated paths removed,
 * numbering them from 1 in that order. It reads each source whole and writes its bytes to the name
 * RenameTarget gives, moving the progress position one step per file. When Progress::Pump returns
 * false the loop stops and the report is marked stopped.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "VoiceSamples.h"
#include "hq/AtomicFile.h"
#include "hq/Paths.h"
#include "hq/comp/BatchOps.h"

namespace hq::comp {

namespace fs = std::filesystem;

std::string RenameTarget(const RenameParams& params, int number, const std::string& sourcePath) {
    std::string folder = params.folder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    char digits[32];
    // Zero-pads to at least params.digits digits: digits 4 and number 7 give 0007, and a longer
    // number prints in full.
    std::snprintf(digits, sizeof digits, "%0*d", params.digits, number);
    return folder + params.front + digits + params.rear + ExtensionOf(sourcePath);
}

BatchReport RenameAndCopyFiles(const std::vector<BatchFile>& files, const RenameParams& params,
                               Progress& progress) {
    BatchReport report;
    const std::vector<BatchFile> distinct = DistinctFiles(files);
    progress.SetText(params.scope == 0 ? "Rename All Files..." : "Rename Selected Files...");
    progress.SetRange(static_cast<long long>(distinct.size()));
    progress.SetPos(0);
    int number = 0;
    for (const BatchFile& f : distinct) {
        if (!progress.Pump()) {
            report.stopped = true;
            break;
        }
        ++number;
        const std::string target = RenameTarget(params, number, f.path);
        const fs::path source = f.path;
        std::vector<std::uint8_t> bytes;
        std::error_code ec;
        // Anything but an existing regular file, a folder included, counts as unable to open.
        if (!fs::is_regular_file(f.path, ec)) {
            report.failures.push_back(FormatWithName(kUnableToOpen, f.name));
        } else if (!ReadWholeFile(f.path, bytes, std::uintmax_t(1) << 32)) {
            report.failures.push_back(FormatWithName(kUnableToRead, f.name));
        } else if (const bool replacing = fs::exists(target, ec);
                   (replacing && !MayRewrite(target)) ||
                   !ReplaceFile(target, bytes, replacing ? nullptr : &source)) {
            // A copy over an existing file keeps that file's mode; a new copy
            // gets the source's mode, as a file copy does.
            report.failures.push_back(FormatWithName(kUnableToWrite, f.name));
        } else {
            // A copy reports 0 samples; only its path is recorded.
            report.done.push_back({target, 0});
        }
        progress.SetPos(number);
    }
    return report;
}

}  // namespace hq::comp
