// The dialogs of the batch operations as plain checks and values: what
// each dialog keeps, what its OK (Start) button checks and which message a
// wrong entry shows.  The windows themselves come in through BatchDialogs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hq/Prompt.h"
#include "hq/comp/BatchOps.h"

namespace hq::comp {

// An edit field read as an integer the way the dialogs read it: leading
// blanks and a sign allowed, digits up to the first other character; no
// digits gives 0, a value beyond the int range is clamped.  nullopt for an
// empty text.
std::optional<int> ReadIntField(const std::string& text);

// "Amplitude - All": the ratio in percent.  Returns the error text to show
// ("Undefined 'Ratio'", "Illegal 'Ratio'"), or nullopt with ratio set.
std::optional<std::string> CheckAmplitude(const std::string& ratioText, int& ratio);

// "Insert Silence - All".
struct InsertSilenceParams {
    bool front = false;
    int frontMs = 0;
    bool rear = false;
    int rearMs = 0;
};
std::optional<std::string> CheckInsertSilence(bool front, const std::string& frontText, bool rear,
                                              const std::string& rearText, InsertSilenceParams& out);

// "Rename": the checks of Start in their order.
inline constexpr std::size_t kRenameStringMax = 63;
std::optional<std::string> CheckRename(int scope, const std::string& front, const std::string& digitsText,
                                       const std::string& rear, const std::string& folder, RenameParams& out);

// A folder chosen in the folder browser, with a separator at its end.
std::string WithTrailingSeparator(const std::string& folder);

inline constexpr const char* kSelectFolderTitle = "Select Voice Files Folder.";

// The windows of the batch operations.  Each Ask... runs its dialog
// modally, starting from the values passed in, and returns false on Cancel.
// RunProcessing runs `work` while the modeless "Processing..." window shows
// (the work's Progress sets its first line and moves its bar; its second
// line is empty); RunBusy runs it with the wait cursor, and a progress
// window only once it lasts.  The program runs the work off the window
// thread: it reads and writes files, never the document or a window, and
// what it has to say comes back in its result.  Both return false when the
// work was refused (other long work runs) and nothing ran.
class BatchDialogs {
public:
    virtual ~BatchDialogs() = default;
    virtual bool AskAmplitude(int& ratio) = 0;
    virtual bool AskInsertSilence(InsertSilenceParams& params) = 0;
    virtual bool AskRename(RenameParams& params) = 0;
    virtual bool RunProcessing(const std::function<void(Progress&)>& work) = 0;
    virtual bool RunBusy(const std::string& what, const std::function<void(Progress&)>& work) = 0;
};

}  // namespace hq::comp
