// Batch operations on the voice files that composite cells name: scaling
// the samples (Amplitude - All), adding silence before and after them
// (Insert Silence - All) and copying them under numbered names (Rename &
// Copy).  They work on the files themselves, not on a document, and cannot
// be undone.
//
// Amplitude and Insert Silence rewrite each distinct file once, however
// many cells name it; Rename & Copy copies once per cell.  A file that fails
// (missing, unreadable, read-only, not writable) is listed in the report
// with its message, the file's path and why, while the others are still
// done.  A rewritten file is
// written to a temporary file beside it, given the old file's mode and
// renamed over it only when complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hq/Prompt.h"
#include "hq/comp/CompMessages.h"

namespace hq::comp {

// One file to work on: its path and the name its cell shows (the name is
// what the failure messages quote).
struct BatchFile {
    std::string path;
    std::string name;
};

// A file that was rewritten, with its samples per channel afterwards.
struct BatchDone {
    std::string path;
    std::int32_t samples = 0;
};

struct BatchReport {
    std::vector<BatchDone> done;
    std::vector<std::string> failures;  // one message per failed file, in order

    // The failures as one message, a blank line between them (empty when
    // none).
    std::string FailureText() const;
};

// Message texts.
inline constexpr const char* kUnableToOpen = "Unable to Open <%s>!";
inline constexpr const char* kUnableToRead = "Unable to Read <%s>!";
inline constexpr const char* kUnableToWrite = "Unable to Write <%s>!";
std::string FormatWithName(const char* format, const std::string& name);

// The message of a failed file: format with the cell's name, then on lines
// of their own the path and, when it can be told, why.
std::string FileFailure(const char* format, const std::string& name, const std::string& path,
                        std::string_view problem);

// The files of a list without repeats, in the order of their first entry.
std::vector<BatchFile> DistinctFiles(const std::vector<BatchFile>& files);

// A sample scaled by ratio percent: trunc(s x ratio x 0.01), clamped to the
// 16-bit range.
std::int16_t ScaleSample(std::int16_t s, int ratio);

// Samples of silence for a time in milliseconds at a rate:
// trunc(ms x 0.001 x fs).
std::int64_t SilenceSamples(int ms, int fs);

// Amplitude - All: every sample of every file scaled by ratio percent.
BatchReport AmplitudeFiles(const std::vector<BatchFile>& files, int ratio, Progress& progress);

// Insert Silence - All: front and rear milliseconds of silence (0 = none)
// around the samples of every file; the sample count in the file's header
// grows with them.
BatchReport InsertSilenceFiles(const std::vector<BatchFile>& files, int frontMs, int rearMs,
                               Progress& progress);

// What the Rename dialog asks for.
struct RenameParams {
    int scope = 0;  // 0 all files, 1 selected files
    std::string front;
    int digits = 4;
    std::string rear;
    std::string folder;  // destination, with or without a trailing separator
};

// The copy's name for the number-th file (from 1): folder + front + number
// with at least `digits` digits + rear + the source's own extension.
std::string RenameTarget(const RenameParams& params, int number, const std::string& sourcePath);

// Rename & Copy: copies the files of the cells in order to RenameTarget(1),
// (2), ..., one number per entry (a file that two cells name is copied
// under both numbers), replacing files of those names but never one of the
// sources.  The progress shows "Rename All Files..." or "Rename Selected
// Files...", the range is the number of entries and the position the
// number of the last copy.
BatchReport RenameAndCopyFiles(const std::vector<BatchFile>& files, const RenameParams& params,
                               Progress& progress);

}  // namespace hq::comp
