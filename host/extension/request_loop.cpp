#include "host/extension/request_loop.h"

#include "host/extension/line_reader.h"
#include "host/extension/request_handler.h"
#include "platform/activity/main_actor.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <simdjson.h>
#include <unistd.h>

namespace tessary::host::extension {
namespace {

// Waits for input in short slices, so that work handed to the main actor runs while no request comes.
LineReader::Source mainActorSource(int fd) {
    return [fd, read = fileDescriptorSource(fd)](char* buffer, std::size_t size) {
        pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
        for (;;) {
            activity::MainActor::drain();
            const int ready = ::poll(&waiting, 1, 50);
            if (ready > 0)
                return read(buffer, size);
            if (ready < 0 && errno != EINTR)
                return read(buffer, size);
        }
    };
}

// 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

int runRequestLoop(const activity::TupleWidget& bundle, int inputFd, int outputFd) {
    // A closed output ends the loop through a failed write, not through a signal.
    std::signal(SIGPIPE, SIG_IGN);
    activity::MainActor::adoptCurrentThread();

    RequestHandler handler(bundle);
    LineReader reader(mainActorSource(inputFd), maxRequestLength);
    std::string line;
    for (;;) {
        const auto status = reader.next(line, simdjson::SIMDJSON_PADDING);
        if (status == LineReader::Status::end)
            return 0;
        std::string answer =
            status == LineReader::Status::overlong ? RequestHandler::overlongAnswer() : handler.answer(line);
        answer += '\n';
        if (const int error = writeAll(outputFd, answer))
            return error == EPIPE || error == EBADF ? 0 : error;
        activity::MainActor::drain();
    }
}

} // namespace tessary::host::extension
