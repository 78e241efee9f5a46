#pragma once

#include <array>
#include <streambuf>

namespace tessary::host::command {

// The commands' standard output: a buffer written to a descriptor with write(2) that keeps the reason the
// first write failed (a full disk, a closed descriptor), so that a command can say it once it is done.
// After a failed write, what follows is dropped.
class StandardOutputBuffer final : public std::streambuf {
public:
    explicit StandardOutputBuffer(int fd);

    // 0, or the errno of the first write that failed.
    [[nodiscard]] int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    // A block longer than the buffer goes out in one write once what is buffered is out.
    std::streamsize xsputn(const char_type* bytes, std::streamsize count) override;
    int sync() override;

private:
    // Writes out what the buffer holds; false once a write has failed.
    bool drain();
    // Writes `size` bytes at `bytes`, retrying interrupted and partial writes; false once a write has failed.
    bool writeOut(const char* bytes, std::size_t size);

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_; // left uninitialized: only what is put is written
};

} // namespace tessary::host::command
