/*
 * Implements the batch operations: failure texts, the sample arithmetic and a shared rewrite loop.
 * AmplitudeFiles and InsertSilenceFiles each pass RewriteFiles a transform. The loop reads every
 * distinct file, checks that it may be replaced, applies the transform and writes the file back.
 * Each outcome becomes a done entry or a failure message, and the progress position moves one step
 * per file.
 */
#include "hq/comp/BatchOps.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <set>

#include "VoiceSamples.h"
#include "hq/AtomicFile.h"
#include "hq/MessageDetail.h"

namespace hq::comp {

std::string BatchReport::FailureText() const {
    std::string text;
    for (const std::string& f : failures) {
        // Failures are joined by a blank line, with none before the first.
        if (!text.empty()) text += "\n\n";
        text += f;
    }
    return text;
}

std::string FormatWithName(const char* format, const std::string& name) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        // Each %s becomes the name; any other character, a lone % included, is copied as it is.
        if (p[0] == '%' && p[1] == 's') {
            out += name;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string FileFailure(const char* format, const std::string& name, const std::string& path,
                        std::string_view problem) {
    return WithDetail(FormatWithName(format, name), PathAndProblem(path, problem));
}

std::vector<BatchFile> DistinctFiles(const std::vector<BatchFile>& files) {
    std::vector<BatchFile> out;
    std::set<std::string> seen;
    for (const BatchFile& f : files)
        if (seen.insert(f.path).second) out.push_back(f);
    return out;
}

std::int16_t ScaleSample(std::int16_t s, int ratio) {
    // Truncates toward zero: -3 at 50 percent is -1.5, giving -1; 30000 at 200 percent is 60000,
    // clamped to 32767.
    const double v = std::trunc(static_cast<double>(s) * ratio * 0.01);
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<std::int16_t>(v);
}

std::int64_t SilenceSamples(int ms, int fs) {
    // A time or rate of zero or less gives no silence; 250 ms at 44100 Hz gives 11025 samples.
    if (ms <= 0 || fs <= 0) return 0;
    return static_cast<std::int64_t>(ms * 0.001 * fs);
}

namespace {

// Changes the samples in place.
using Transform = std::function<SampleIo(VoiceSamples&)>;

BatchReport RewriteFiles(const std::vector<BatchFile>& files, const Transform& transform, Progress& progress) {
    BatchReport report;
    const std::vector<BatchFile> distinct = DistinctFiles(files);
    progress.SetRange(static_cast<long long>(distinct.size()));
    progress.SetPos(0);
    long long pos = 0;
    for (const BatchFile& f : distinct) {
        // Unlike Rename & Copy, the result of Pump is not checked here, so every distinct file is
        // processed.
        progress.Pump();
        VoiceSamples v;
        SampleIo r = SampleIo::Ok;
        try {
            // Each later step runs only if the one before succeeded, so a failed read, check or
            // transform leaves the file unwritten.
            r = ReadVoiceSamples(f.path, v);
            // A file the user may not write is refused before anything is
            // done, by the check of every save, which keeps the system's
            // reason.
            if (r == SampleIo::Ok && !MayReplaceFile(f.path, v.writeError)) r = SampleIo::Write;
            if (r == SampleIo::Ok) r = transform(v);
            if (r == SampleIo::Ok) r = WriteVoiceSamples(f.path, v);
        } catch (const std::bad_alloc&) {
            // The file stays as it was.
            report.failures.push_back(OutOfMemoryMessage(kInsufficientMemory, f.path));
            progress.SetPos(++pos);
            continue;
        }
        switch (r) {
        case SampleIo::Ok:
            // The reported count is the left channel's samples after the transform.
            report.done.push_back({f.path, static_cast<std::int32_t>(v.left.size())});
            break;
        case SampleIo::Open: report.failures.push_back(FileFailure(kUnableToOpen, f.name, f.path, v.problem)); break;
        case SampleIo::Read: report.failures.push_back(FileFailure(kUnableToRead, f.name, f.path, v.problem)); break;
        case SampleIo::Write:
            report.failures.push_back(
                FileFailure(kUnableToWrite, f.name, f.path, WriteProblem(f.path, v.writeError)));
            break;
        // Memory, which Insert Silence returns for a result too long, is reported with the path
        // only.
        case SampleIo::Memory: report.failures.push_back(WithDetail(kInsufficientMemory, f.path)); break;
        }
        progress.SetPos(++pos);
    }
    return report;
}

}  // namespace

BatchReport AmplitudeFiles(const std::vector<BatchFile>& files, int ratio, Progress& progress) {
    return RewriteFiles(
        files,
        [ratio](VoiceSamples& v) {
            // Both buffers are scaled in place.
            for (auto* buffer : {&v.left, &v.right})
                for (std::int16_t& s : *buffer) s = ScaleSample(s, ratio);
            return SampleIo::Ok;
        },
        progress);
}

BatchReport InsertSilenceFiles(const std::vector<BatchFile>& files, int frontMs, int rearMs, Progress& progress) {
    return RewriteFiles(
        files,
        [frontMs, rearMs](VoiceSamples& v) {
            const std::int64_t front = SilenceSamples(frontMs, v.fs);
            const std::int64_t rear = SilenceSamples(rearMs, v.fs);
            // The total is per channel: 100000 samples plus a 1 s front at 44100 Hz is 144100;
            // when the limit below is passed the file is reported as insufficient memory and is
            // not written.
            const std::int64_t total = static_cast<std::int64_t>(v.left.size()) + front + rear;
            // Both file kinds keep their counts in 32 bits and a WAV file's
            // data size must fit its chunk.
            if (total > INT32_MAX / 4) return SampleIo::Memory;
            for (auto* buffer : {&v.left, &v.right}) {
                // A mono file's right buffer is not padded.
                if (buffer == &v.right && !v.stereo) continue;
                // Front zeros go before the samples and rear zeros after, in each channel that is
                // padded.
                buffer->insert(buffer->begin(), static_cast<std::size_t>(front), 0);
                buffer->insert(buffer->end(), static_cast<std::size_t>(rear), 0);
            }
            return SampleIo::Ok;
        },
        progress);
}

}  // namespace hq::comp
