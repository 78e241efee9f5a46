#include "host/push_service/pem_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary::host::push_service {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, std::string_view what, int error) {
    throw std::runtime_error("cannot " + std::string(what) + " " + path.string() + ": "
                             + std::strerror(error));
}

} // namespace

std::string readPemFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, "read", errno);
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad())
        fail(path, "read", errno);
    return std::move(contents).str();
}

void writePemFile(const std::filesystem::path& path, std::string_view contents, mode_t mode) {
    std::filesystem::path temporary = path;
    temporary += ".tmp-XXXXXX";
    std::string name = temporary.string();
    const int fd = mkstemp(name.data()); // made with mode 0600
    if (fd < 0)
        fail(path, "write", errno);
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            fail(path, "write", error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.c_str());
        fail(path, "write", error);
    }
    ::close(fd);
    if (::rename(name.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        fail(path, "write", error);
    }
}

} // namespace tessary::host::push_service
