#include "host/command/output_file.h"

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

} // namespace tessary::host::command
