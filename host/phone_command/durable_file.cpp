#include "host/phone_command/durable_file.h"

#include "host/push_service/pem_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace tessary::host::phone_command {

namespace fs = std::filesystem;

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

} // namespace tessary::host::phone_command
