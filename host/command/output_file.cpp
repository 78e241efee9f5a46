#include "host/command/output_file.h"

#include "host/push_service/pem_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace tessary::host::command {

namespace fs = std::filesystem;

void writeWholeFile(const fs::path& path, const std::string& bytes) {
    fs::path partial = path;
    partial += ".partial-" + std::to_string(::getpid());
    {
        std::ofstream file(partial, std::ios::binary);
        file << bytes;
        if (!file.flush()) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        fs::remove(partial, error);
        throw std::runtime_error("cannot write " + path.string());
    }
}

void replaceFileDurably(const fs::path& path, std::string_view bytes, mode_t mode) {
    push_service::writePemFile(path, bytes, mode);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot sync the folder of " + path.string() + ": " + std::strerror(error));
    }
    ::close(fd);
}

} // namespace tessary::host::command
