#pragma once

#include "render/display/display_environment.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct evhttp_connection;
struct evhttp_request;

namespace tessary::host::phone_page {

// The page's open event streams (text/event-stream, over evhttp), each for one display environment.
// Events are single lines of JSON: `event: log`, `event: pictures`, and plain `data:` for a change of the
// phone's feed. A client whose connection holds more than `behindBytes` unsent is skipped for pictures
// until it catches up (it gets the latest then); one that holds more than `dropBytes` is closed, and
// its page connects again.
class PageStreams {
public:
    static constexpr std::size_t behindBytes = 1 << 20; // ours
    static constexpr std::size_t dropBytes = 16 << 20;  // ours

    PageStreams() = default;
    // Ends every stream.
    ~PageStreams();
    PageStreams(const PageStreams&) = delete;
    PageStreams& operator=(const PageStreams&) = delete;

    // Starts a stream on `request` for `environment`, sending `opening` (whole events, with the pictures
    // of `generation`) first.
    void open(evhttp_request* request, const render::display::DisplayEnvironment& environment,
              std::uint64_t generation, std::string_view opening);
    // Sends `event` (whole events) to every stream.
    void sendAll(std::string_view event);
    // Sends the pictures of `generation` to every stream that has older ones and is not behind, asking
    // `draw` once per environment for the events that hold them. Returns whether a stream still waits
    // for them because it is behind.
    bool sendPictures(std::uint64_t generation,
                      const std::function<std::string(const render::display::DisplayEnvironment&)>& draw);
    [[nodiscard]] bool empty() const { return streams_.empty(); }

private:
    struct Stream {
        evhttp_request* request;
        evhttp_connection* connection;
        render::display::DisplayEnvironment environment;
        std::uint64_t generation; // of the last pictures sent
    };
    [[nodiscard]] static std::size_t unsent(const Stream& stream);
    void send(const Stream& stream, std::string_view bytes);
    void drop(std::size_t index);
    static void onClose(evhttp_connection* connection, void* self);

    std::vector<Stream> streams_;
};

} // namespace tessary::host::phone_page
