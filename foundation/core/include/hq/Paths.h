// Where the programs find their data and where they write their own files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

// Folder of the running executable (read-only installation data such as
// "RecPlay.bin", "HqCont.ROM" and "roms.hqw" is looked up here first).
std::filesystem::path ExecutableFolder();

// Looks a data file of the installation up in the executable's folder, then
// in the installed data folder (<prefix>/share/hq7); returns the first that
// exists, or the executable-folder path when none does.
std::filesystem::path FindProgramFile(std::string_view name);
// The folders FindProgramFile looks in, in its order.
std::vector<std::filesystem::path> ProgramFileFolders();

// Per-user writable folder for the files the programs write for themselves
// ("HqEnv.cfg", "Profile.DAT", temporary images): $HQ_USER_DIR when set,
// else $XDG_DATA_HOME/hq7, else ~/.local/share/hq7.  Created on demand.
std::filesystem::path UserFolder();

// A folder private to this process under the user folder (undo spill files,
// temporary images), so two running copies never share files.  It is made on
// demand and named "<program>.<host>.<pid>", or "..._<n>" while that name is
// not to be taken (a copy in another container, with the same id, holds it,
// or no free descriptor tells whether one does).  The process holds a lock
// (flock) on it for its life, so that no other copy takes it for a leftover:
// a call that finds it removed (or another folder under its name) makes it
// again and locks it (under another name while a live copy holds that one),
// and one made when no descriptor was free is locked by the first call that
// finds one.  When the folder cannot be made, the path names it all the
// same, not made, so that the caller's own making of it or writes into it
// fail with the reason.  The process removes it with everything in it when
// it ends normally; the first call for a program removes the folders of that
// program on this host whose lock nobody holds (left by a copy that was
// killed), whatever their process ids.
std::filesystem::path ProcessFolder(std::string_view program);

// Splits a path that may come from an older Windows file: both '\' and '/'
// separate folders.
std::string FileNameOf(std::string_view path);   // "C:\v\a.wav" -> "a.wav"
std::string StemOf(std::string_view path);       // "C:\v\a.wav" -> "a"
std::string ExtensionOf(std::string_view path);  // "C:\v\a.wav" -> ".wav"
std::string FolderOf(std::string_view path);     // "C:\v\a.wav" -> "C:\v\"

}  // namespace hq
