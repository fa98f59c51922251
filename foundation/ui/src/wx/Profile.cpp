#include "hq/ui/Profile.h"

#include <filesystem>
#include <system_error>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/stdpaths.h>
#include <wx/string.h>

namespace hq::ui {

namespace {

wxString Path(const std::string& section, const std::string& key) {
    return "/" + wxString::FromUTF8(section) + "/" + wxString::FromUTF8(key);
}

constexpr const char* kVendor = "QUVO";

wxConfigBase* Store() { return wxConfigBase::Get(true); }

}  // namespace

void InitProfile(const std::string& programName) {
    // One file per program in the maker's folder of the user's XDG
    // configuration folder: <config>/QUVO/<program>.conf.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const std::filesystem::path folder =
        std::filesystem::path(wxStandardPaths::Get().GetUserConfigDir().utf8_string()) / kVendor;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / (programName + ".conf");
    delete wxConfigBase::Set(new wxFileConfig(wxString::FromUTF8(programName), kVendor,
                                              wxString::FromUTF8(file.string()), wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE));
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

void FlushProfile() {
    try {
        Store()->Flush();
    } catch (...) {
        // The settings object writes what is unsaved once more when the
        // toolkit deletes it at the program's end, in a destructor that
        // nothing may leave: a flush that memory ended is not tried again
        // there.
        if (auto* file = dynamic_cast<wxFileConfig*>(Store())) file->DisableAutoSave();
        throw;
    }
}

}  // namespace hq::ui
