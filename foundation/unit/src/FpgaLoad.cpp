/*
 * Loads the recording and playback FPGA configuration from a file onto the board. An unopenable
 * file, exhausted memory or a non-zero board result is reported through the prompt and returns 0;
 * success returns 1.
 */
#include "hq/FpgaLoad.h"

#include <new>

#include "hq/InputFile.h"
#include "hq/MessageDetail.h"
#include "hq/UnitBoard.h"

namespace hq {

int LoadRecPlayFpga(CUnitBoard& board, const std::filesystem::path& file, UserPrompt& prompt) {
    InputFile in(file);
    if (!in) {
        prompt.Error(FileErrorMessage(kFpgaOpenErrorText, file, FileAccess::Read));
        return 0;
    }
    int result = 0;
    try {
        result = board.LoadFpga(in);
    } catch (const std::bad_alloc&) {
        prompt.Error(OutOfMemoryMessage(kFpgaInitErrorText, file));
        return 0;
    }
    if (result != 0) {
        prompt.Error(kFpgaInitErrorText);
        return 0;
    }
    return 1;
}

}  // namespace hq
