// Fakes for the composite document's host interfaces.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hq/comp/CompHost.h"
#include "hq/comp/VoiceInfo.h"
#include "hq/Paths.h"

namespace comptest {

// Keeps strings and ints in separate maps under "section/key". An int written here is not seen by
// GetString, and a missing key returns the caller's default.
class MapSettings : public hq::SettingsStore {
public:
    std::map<std::string, std::string> strings;
    std::map<std::string, int> ints;
    std::string GetString(const std::string& s, const std::string& k, const std::string& d) override {
        auto it = strings.find(s + "/" + k);
        return it == strings.end() ? d : it->second;
    }
    int GetInt(const std::string& s, const std::string& k, int d) override {
        auto it = ints.find(s + "/" + k);
        return it == ints.end() ? d : it->second;
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v) override {
        strings[s + "/" + k] = v;
    }
    void WriteInt(const std::string& s, const std::string& k, int v) override { ints[s + "/" + k] = v; }
};

// Answers the open and save dialogs from a script, in order, and records every title it is asked
// with.
class ScriptChooser : public hq::CompFileChooser {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> titles;
    std::optional<std::string> ChooseOpenFile(const std::string& title, const std::string&) override {
        return Next(title);
    }
    std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string&,
                                              const std::string&) override {
        return Next(title);
    }

private:
    std::optional<std::string> Next(const std::string& title) {
        titles.push_back(title);
        // An exhausted script acts as a cancel.
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Answers the replacement picker from a script of paths (nullopt cancels).
class ScriptPicker : public hq::CompReplacementPicker {
public:
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> titles;
    // A nullopt answer is used up and cancels. An empty script cancels without using anything up.
    bool PickReplacementFile(hq::CompCell& cell, const std::string& title) override {
        titles.push_back(title);
        if (answers.empty() || !answers.front()) {
            if (!answers.empty()) answers.pop_front();
            return false;
        }
        const std::string path = *answers.front();
        answers.pop_front();
        hq::VoiceInfo info;
        // An unreadable file fails, but its answer is already used up, so the next call takes the
        // next path.
        if (hq::ReadVoiceInfo(path, info) != hq::VoiceInfoResult::Ok) return false;
        cell.path = path;
        cell.name = hq::StemOf(path);
        cell.fs = info.fs;
        cell.samples = info.samples;
        cell.stereo = info.stereo;
        // -1 makes the new file load before its next playback, and the cell starts unselected.
        cell.bufferOffset = -1;
        cell.selected = 0;
        return true;
    }
};

}  // namespace comptest
