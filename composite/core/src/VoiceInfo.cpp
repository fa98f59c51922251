/*
 * Reads a voice file's sample rate, sample count and stereo flag into a VoiceInfo. The extension
 * picks the reader: the PCM header reader for ".PCM", the wave probe for anything else. A refused
 * read becomes text in two ways: VoiceRefusalReason gives only the problem, and
 * VoiceRefusalMessage adds a heading and the path. On any failure out is left untouched.
 * VoiceFileTime returns a file's modification time, or 0 when stat fails.
 */
#include "hq/comp/VoiceInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

#include "hq/MessageDetail.h"
#include "hq/Paths.h"
#include "hq/QuvoFile.h"
#include "hq/WaveFile.h"
#include "hq/comp/CompMessages.h"

namespace hq {

bool IsPcmVoicePath(const std::string& path) {
    std::string ext = ExtensionOf(path);
    // Upper-casing makes the test ignore case, so "x.pcm" and "X.Pcm" both take the PCM path.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".PCM";
}

VoiceInfoResult ReadVoiceInfo(const std::string& path, VoiceInfo& out) {
    if (IsPcmVoicePath(path)) {
        CQuvoFile file;
        if (!file.ReadHeader(path))
            return file.status == kVoiceOpenFailed ? VoiceInfoResult::OpenFailed : VoiceInfoResult::ReadFailed;
        out.fs = file.fs;
        // A count above the int32 range is held at its maximum, so 3,000,000,000 becomes
        // 2,147,483,647.
        out.samples = static_cast<std::int32_t>(
            std::min<std::uint32_t>(file.sampleCount, std::numeric_limits<std::int32_t>::max()));
        out.stereo = file.stereo ? 1 : 0;
        return VoiceInfoResult::Ok;
    }
    WaveInfo info;
    info.path = path;
    VoiceHeaderBlock header;
    if (ProbeWaveExQuiet(info, &header) != WaveError::None) return VoiceInfoResult::NotWave;
    // The rate is clamped into the 16-bit field, so 96000 becomes 65535, and a negative length
    // becomes 0.
    out.fs = static_cast<std::uint16_t>(std::clamp(info.fs, 0, 0xFFFF));
    out.samples = std::max(info.sampleCount, 0);
    out.stereo = info.stereo ? 1 : 0;
    return VoiceInfoResult::Ok;
}

std::string VoiceRefusalReason(const std::string& path, VoiceInfoResult result) {
    switch (result) {
    case VoiceInfoResult::Ok: return {};
    case VoiceInfoResult::OpenFailed: return FileProblem(path, FileAccess::Read);
    case VoiceInfoResult::ReadFailed: return VoiceFileProblem(path, false);
    case VoiceInfoResult::NotWave: return WaveFileProblem(path);
    }
    return {};
}

std::string VoiceRefusalMessage(const std::string& path, VoiceInfoResult result) {
    const char* text = comp::kFileReadError;
    if (result == VoiceInfoResult::Ok) return {};
    if (result == VoiceInfoResult::OpenFailed) text = comp::kFileOpenError;
    // Probing again yields the wave error's own message. If the probe now succeeds, the generic
    // read error with the wave reason is returned instead.
    if (result == VoiceInfoResult::NotWave) {
        WaveInfo info;
        info.path = path;
        VoiceHeaderBlock header;
        if (const WaveError error = ProbeWaveExQuiet(info, &header); error != WaveError::None)
            return WaveErrorMessage(error, WaveProgram::Composite, path);
    }
    const std::string reason = VoiceRefusalReason(path, result);
    return WithDetail(text, PathAndProblem(path, reason));
}

std::uint32_t VoiceFileTime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint32_t>(st.st_mtime);
}

}  // namespace hq
