#include "host/command/standard_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessary::host::command {

StandardOutputBuffer::StandardOutputBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool StandardOutputBuffer::writeOut(const char* bytes, std::size_t size) {
    const char* const end = bytes + size;
    while (error_ == 0 && bytes < end) {
        const ssize_t written = ::write(fd_, bytes, static_cast<std::size_t>(end - bytes));
        if (written >= 0)
            bytes += written;
        else if (errno != EINTR)
            error_ = errno;
    }
    return error_ == 0;
}

bool StandardOutputBuffer::drain() {
    writeOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize StandardOutputBuffer::xsputn(const char_type* bytes, std::streamsize count) {
    if (count <= epptr() - pptr()) {
        std::memcpy(pptr(), bytes, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    if (count < static_cast<std::streamsize>(buffer_.size()))
        return std::streambuf::xsputn(bytes, count);
    // What follows a failed write is dropped, as overflow drops it.
    if (drain())
        writeOut(bytes, static_cast<std::size_t>(count));
    return error_ == 0 ? count : 0;
}

int StandardOutputBuffer::sync() {
    return drain() ? 0 : -1;
}

} // namespace tessary::host::command
