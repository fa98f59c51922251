// For fuzz targets whose reader takes a path: a folder of the target's own
// (per process, removed when it ends) and a file in it rewritten with each
// input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace hq::fuzz {

inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("hq_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("hq_fuzz_" + std::to_string(::getpid())),
                                        ec);
        });
        return path;
    }();
    return folder;
}

// Writes the input as ScratchFolder() / name and returns that path.
inline std::filesystem::path ScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = ScratchFolder() / std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace hq::fuzz
