#include "hq/ui/Profile.h"

#include <wx/config.h>
#include <wx/stdpaths.h>
#include <wx/string.h>

namespace hq::ui {

namespace {

wxString Path(const std::string& section, const std::string& key) {
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

wxConfigBase* Store() { return wxConfigBase::Get(true); }

}  // namespace

void InitProfile(const std::string& programName) {
    // Settings go to the XDG configuration folder rather than a dot file in
    // the home folder.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    delete wxConfigBase::Set(new wxConfig(wxString::FromUTF8(programName), "QUVO"));
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    wxString value;
    if (!Store()->Read(Path(section, key), &value, wxString::FromUTF8(defaultValue)))
        return defaultValue;
    return value.utf8_string();
}

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) {
    long value = defaultValue;
    if (!Store()->Read(Path(section, key), &value, defaultValue)) return defaultValue;
    return static_cast<int>(value);
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value) {
    return Store()->Write(Path(section, key), wxString::FromUTF8(value));
}

bool WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return Store()->Write(Path(section, key), static_cast<long>(value));
}

void FlushProfile() { Store()->Flush(); }

}  // namespace hq::ui
