#include "host/command/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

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

namespace {

int openForReading(std::string_view path) {
    if (path == "-")
        return STDIN_FILENO;
    std::error_code error;
    if (std::filesystem::is_directory(std::string(path), error))
        throw UnreadableInput(path, "it is a folder");
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw UnreadableInput(path, std::strerror(errno));
    return fd;
}

input::InputReader::Source namedSource(std::string_view path, int fd) {
    return
        [path = std::string(path), read = input::fileDescriptorSource(fd)](char* buffer, std::size_t size) {
            try {
                return read(buffer, size);
            } catch (const std::runtime_error& error) {
                throw UnreadableInput(path, error.what());
            }
        };
}

} // namespace

InputFile::InputFile(std::string_view path) : fd_(openForReading(path)), reader_(namedSource(path, fd_)) {
}

InputFile::~InputFile() {
    if (fd_ != STDIN_FILENO)
        ::close(fd_);
}

} // namespace tessary::host::command
