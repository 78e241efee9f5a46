#pragma once

#include "host/phone/random_token.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tessary::host::phone::testing {

// A folder of its own under the system's temporary folder, removed with everything in it.
struct TemporaryFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tessary-phone-" + randomHexToken(8));
    TemporaryFolder() { std::filesystem::create_directories(path); }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

[[nodiscard]] inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text,
                      std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | mode);
    out << text;
}

} // namespace tessary::host::phone::testing
