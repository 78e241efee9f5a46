#include "host/drawing/install_layout.h"

#include <system_error>

namespace tessary::host::drawing {
namespace {

std::filesystem::path executableDirectory() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable.parent_path();
}

} // namespace

std::vector<std::filesystem::path> moduleDirectories() {
    const auto directory = executableDirectory();
    if (directory.empty())
        return {};
    return {directory, (directory / TESSARY_MODULE_DIR_FROM_BINDIR).lexically_normal()};
}

std::vector<std::filesystem::path> exampleDirectories() {
    std::vector<std::filesystem::path> directories{"examples"};
    if (const auto directory = executableDirectory(); !directory.empty())
        directories.push_back((directory / TESSARY_EXAMPLES_DIR_FROM_BINDIR).lexically_normal());
    return directories;
}

std::filesystem::path findFile(const std::vector<std::filesystem::path>& directories,
                               std::string_view fileName) {
    for (const auto& directory : directories) {
        std::error_code error;
        auto path = directory / fileName;
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return {};
}

} // namespace tessary::host::drawing
