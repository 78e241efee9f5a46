#include "host/command/input_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tessary::host::command {

std::string readInputFile(std::string_view path) {
    if (path == "-") {
        std::ostringstream content;
        content << std::cin.rdbuf();
        return std::move(content).str();
    }
    std::error_code error;
    if (std::filesystem::is_directory(std::string(path), error))
        throw UnreadableInput(path, "it is a folder");
    std::ifstream file{std::string(path), std::ios::binary};
    if (!file)
        throw UnreadableInput(path, std::strerror(errno));
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw UnreadableInput(path, "read error");
    return content;
}

} // namespace tessary::host::command
