/*
 * Reads the batch dialogs' edit fields as integers and checks each dialog's entries in a fixed
 * order. Each check returns the first message to show, or stores the accepted values and returns
 * nullopt.
 */
#include "hq/comp/BatchDialogs.h"

#include <cctype>
#include <climits>

namespace hq::comp {

std::optional<int> ReadIntField(const std::string& text) {
    // Only a truly empty text is undefined; blanks alone or a sign alone read as 0.
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps long digit runs from overflowing and lets the negation
        // below land exactly on INT_MIN.
        if (value > INT_MAX) value = INT_MAX + 1LL;
    }
    // "-99999999999" ends here as INT_MIN and "+99999999999" is clamped to INT_MAX below.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<std::string> CheckAmplitude(const std::string& ratioText, int& ratio) {
    const std::optional<int> v = ReadIntField(ratioText);
    if (!v) return "Undefined 'Ratio'";
    // Zero and negative ratios are illegal; any positive value passes.
    if (*v <= 0) return "Illegal 'Ratio'";
    ratio = *v;
    return std::nullopt;
}

std::optional<std::string> CheckInsertSilence(bool front, const std::string& frontText, bool rear,
                                              const std::string& rearText, InsertSilenceParams& out) {
    InsertSilenceParams p;
    p.front = front;
    p.rear = rear;
    // An unchecked side's text is not read and its time stays 0; out changes only when both sides
    // pass.
    if (front) {
        const std::optional<int> v = ReadIntField(frontText);
        if (!v) return "Undefined 'Front Time'";
        if (*v < 1) return "Illegal 'Front Time'";
        p.frontMs = *v;
    }
    if (rear) {
        const std::optional<int> v = ReadIntField(rearText);
        if (!v) return "Undefined 'Rear Time'";
        if (*v < 1) return "Illegal 'Rear Time'";
        p.rearMs = *v;
    }
    out = p;
    return std::nullopt;
}

std::optional<std::string> CheckRename(int scope, const std::string& front, const std::string& digitsText,
                                       const std::string& rear, const std::string& folder, RenameParams& out) {
    // The checks run in the dialog's order and the first failure wins; out is written only after
    // all of them pass.
    if (front.size() > kRenameStringMax) return "'Front String' is Too Long !";
    const std::optional<int> digits = ReadIntField(digitsText);
    if (!digits) return "Undefined 'Number Digit' !";
    if (*digits < 1) return "'Number Digit' is Too Small !";
    if (*digits > 8) return "'Number Digit' is Too Large !";
    if (rear.size() > kRenameStringMax) return "'Rear String' is Too Long !";
    if (folder.empty()) return "Undefined 'Destination Folder' !";
    out.scope = scope;
    out.front = front;
    out.digits = *digits;
    out.rear = rear;
    out.folder = folder;
    return std::nullopt;
}

std::string WithTrailingSeparator(const std::string& folder) {
    // An empty folder stays empty rather than becoming a bare separator.
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + '/';
}

}  // namespace hq::comp
