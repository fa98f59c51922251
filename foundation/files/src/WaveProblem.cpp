// Why a WAV file is refused, in the reader's own words.
#include "hq/MessageDetail.h"
#include "hq/WaveFile.h"

namespace hq {

// An empty reason means the probe accepted the file. Every refusal path in the reader sets the
// text.
std::string WaveFileProblem(ByteSource& source) {
    WaveInfo info;
    std::string reason;
    ProbeWaveQuiet(source, info, &reason);
    return reason;
}

std::string WaveFileProblem(const std::string& path) {
    FileSource source(path);
    // A file that cannot be opened gets the general file message instead of a WAV reason.
    if (!source.IsOpen()) return FileProblem(path, FileAccess::Read);
    return WaveFileProblem(source);
}

std::string VoiceFileProblem(const std::string& path, bool wave) {
    if (wave) return WaveFileProblem(path);
    const std::string problem = FileProblem(path, FileAccess::Read);
    // A file that opens fine is blamed on its header.
    return problem.empty() ? "Its voice-file header is cut short or of no known kind." : problem;
}

}  // namespace hq
