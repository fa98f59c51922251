// The entries of a folder, read with the system's own calls.  The standard
// library's folder iterator (GCC 12) ends the program when memory runs out
// as it opens a folder; here that is std::bad_alloc, as anywhere else, so
// that the command concerned says "The system is out of memory." and the
// program goes on.
#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

namespace hq {

// The paths of the entries of folder (folder / name, "." and ".." left
// out), in the order the system gives them; empty, with the system's
// reason in error, when the folder cannot be read (then also no free
// descriptor, or no memory for the system's own listing).
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder, std::error_code& error);

}  // namespace hq
