/*
 * Turns WaveError values and voice-file status numbers into message text chosen per program. It
 * also wraps the quiet wave read, probe and write calls so that any failure is shown through the
 * UserPrompt. Texts come from the ROM-file table or the wave-file table. The message builders add
 * the path, and a system error or a file problem where one is found.
 */
#include "hq/WaveFile.h"

#include "hq/FileErrors.h"
#include "hq/MessageDetail.h"

namespace hq {

std::string WaveErrorText(WaveError error, WaveProgram program) {
    const bool romFile = program == WaveProgram::RomFile;
    // Only RomFile uses the ROM-file texts; every other program uses the wave-file texts.
    const FileErrorTexts& texts = romFile ? kRomFileErrors : kWaveFileErrors;
    switch (error) {
    case WaveError::None: return {};
    case WaveError::Open: return texts.open;
    case WaveError::NotPcm:
        // The NotPcm wording differs per program. A program value outside these three cases falls
        // through to an empty string.
        switch (program) {
        case WaveProgram::WaveEditor: return "This File is Not 'PCM'.";
        case WaveProgram::Composite: return "This file is NOT 'PCM'.";
        case WaveProgram::RomFile: return "This file format is not PCM.";
        }
        break;
    case WaveError::Read: return texts.read;
    case WaveError::Write: return texts.write;
    }
    return {};
}

std::string VoiceFileStatusText(std::uint32_t status, WaveProgram program) {
    switch (status) {
    // Status 1, 2 and 3 map to Open, Read and Write. Status 0 and any other number give empty
    // text.
    case 1: return WaveErrorText(WaveError::Open, program);
    case 2: return WaveErrorText(WaveError::Read, program);
    case 3: return WaveErrorText(WaveError::Write, program);
    default: return {};
    }
}

std::string WaveErrorMessage(WaveError error, WaveProgram program, const std::string& path, bool writing,
                             std::error_code systemError) {
    const std::string text = WaveErrorText(error, program);
    switch (error) {
    case WaveError::None: return {};
    case WaveError::Open:
        // An open failure while writing carries the system error, while one while reading is
        // described as a read access.
        return writing ? WriteErrorMessage(text, path, systemError) : FileErrorMessage(text, path, FileAccess::Read);
    case WaveError::Write: return WriteErrorMessage(text, path, systemError);
    case WaveError::NotPcm:
    case WaveError::Read: {
        // NotPcm and Read add the path and whatever problem WaveFileProblem finds there.
        return WithDetail(text, PathAndProblem(path, WaveFileProblem(path)));
    }
    }
    return text;
}

std::string VoiceFileStatusMessage(std::uint32_t status, WaveProgram program, const std::string& path, bool writing,
                                   std::error_code systemError) {
    const std::string text = VoiceFileStatusText(status, program);
    switch (status) {
    case 0: return {};
    case 1:
        return writing ? WriteErrorMessage(text, path, systemError) : FileErrorMessage(text, path, FileAccess::Read);
    case 2: {
        // When FileProblem finds nothing, the fixed sentence below stands in as the detail.
        const std::string problem = FileProblem(path, FileAccess::Read);
        return WithDetail(text, path + "\n" +
                                    (problem.empty() ? "It is cut short, or its header is of no known kind." : problem));
    }
    // Status 3 lands here, as does any number above it, which gets empty text.
    default: return WriteErrorMessage(text, path, systemError);
    }
}

namespace {
int Report(WaveError error, const WaveInfo& info, UserPrompt& prompt, WaveProgram program, bool writing = false,
           std::error_code systemError = {}) {
    // Returns 1 on success and 0 after showing the message, so callers keep an int result.
    if (error == WaveError::None) return 1;
    prompt.Error(WaveErrorMessage(error, program, info.path, writing, systemError));
    return 0;
}
}  // namespace

int WriteWaveEx(const WaveInfo& info, const VoiceHeaderBlock& headerBlock, std::span<const std::uint8_t> adpm,
                UserPrompt& prompt, WaveProgram program) {
    std::error_code systemError;
    const WaveError error = WriteWaveExQuiet(info, headerBlock, adpm, &systemError);
    // writing is true here, so an open failure is reported with the system error of the write.
    return Report(error, info, prompt, program, true, systemError);
}

int ProbeWaveEx(WaveInfo& info, VoiceHeaderBlock* headerBlock, UserPrompt& prompt, WaveProgram program) {
    return Report(ProbeWaveExQuiet(info, headerBlock), info, prompt, program);
}

int ReadWave(WaveInfo& info, UserPrompt& prompt, WaveProgram program) {
    return Report(ReadWaveQuiet(info), info, prompt, program);
}

}  // namespace hq
