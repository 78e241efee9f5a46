#pragma once

#include "host/push_service/connection_token.h"
#include "host/push_service/provider_token.h"
#include "host/push_service/push_receiver.h"
#include "host/push_service/refusal.h"
#include "host/push_service/request_head.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct evbuffer;
typedef struct nghttp2_session nghttp2_session;

namespace tessary::host::push_service {

// What every connection's session shares.
struct SessionRules {
    std::string bundleId;                  // controls the topic pushes are accepted on
    ProviderTokenRules tokens;             // controls which provider tokens are accepted
    std::uint32_t maxConcurrentStreams;    // controls SETTINGS_MAX_CONCURRENT_STREAMS
    std::uint32_t maxHeaderListBytes;      // controls SETTINGS_MAX_HEADER_LIST_SIZE, and what is refused
    std::function<std::int64_t()> clockMs; // controls the service's clock, ms since 1970
};

// The largest push body the service takes (the platform's figure).
inline constexpr std::size_t maxPushBodyBytes = 4096;

// The HTTP/2 server side of one client connection (nghttp2), without any socket: bytes in through
// receive(), frames out through send(). It checks each request as it arrives, hands the pushes that pass
// to the receiver, and answers each stream once: a refusal as soon as it is known (a body over
// `maxPushBodyBytes` is not read further), a push with the receiver's answer whenever that comes.
// Single-threaded: every call, and the receiver's answer, on one thread.
class PushSession : public std::enable_shared_from_this<PushSession> {
public:
    [[nodiscard]] static std::shared_ptr<PushSession> make(std::shared_ptr<const SessionRules> rules,
                                                           PushReceiver& receiver);
    PushSession(const PushSession&) = delete;
    PushSession& operator=(const PushSession&) = delete;
    ~PushSession();

    // Called when frames wait to be sent because an answer came later than the request's last bytes
    // (never from inside receive() or send()). Empty: nobody is told.
    void onWake(std::function<void()> wake) { wake_ = std::move(wake); }

    // Reads the client's bytes. False when the connection has failed: what is queued (a GOAWAY) should
    // still be sent, then the connection closed.
    [[nodiscard]] bool receive(std::span<const std::uint8_t> bytes);
    // Appends queued frames to `out` until it holds at least `limit` bytes or nothing is queued.
    // False when the session cannot go on.
    [[nodiscard]] bool send(evbuffer* out, std::size_t limit);

    // Nothing left to read or to send: the connection can close.
    [[nodiscard]] bool finished() const;
    // Some push is with the receiver, not answered yet.
    [[nodiscard]] bool awaitingReceiver() const { return withReceiver_ > 0; }

    // Sends GOAWAY with {"reason": reason} now and closes once it is sent: pushes with the receiver are
    // not waited for.
    void goAway(std::string_view reason);
    // A graceful stop: tells the client no new streams are wanted (GOAWAY with the highest stream id),
    // answers streams opened after that 503 Shutdown, and once every received stream is answered sends
    // the last GOAWAY ({"reason": "Shutdown"}).
    void beginShutdown();

private:
    struct Stream {
        // refused: the head was refused while its body was still coming; the refusal waits for the body's
        // end, which is read past, so that clients that take a reset before their body is sent for a failed
        // request (curl 7.88 over TLS) see the answer.
        enum class State { head, body, refused, withReceiver, answered };
        State state = State::head;
        RequestHead head;
        std::size_t headerBytes = 0;
        bool headerListTooLarge = false;
        std::string apnsId;
        std::string body;
        std::optional<PushAnswer> refusal; // while refused
        std::size_t droppedBytes = 0;      // of the body of a refused request
        std::string answerBody;
        std::size_t answerSent = 0;

        // Fields a head had, their strings' room kept for the next head's.
        std::vector<std::pair<std::string, std::string>> spareFields;

        // Ready for another request, its strings' room kept.
        void reset();
        void clearHead();
        void addField(std::string_view name, std::string_view value);
    };
    struct Callbacks;
    friend struct Callbacks;
    friend class AnswerPush;

    PushSession(std::shared_ptr<const SessionRules> rules, PushReceiver& receiver);
    [[nodiscard]] Stream* stream(std::int32_t id);
    void openStream(std::int32_t id);
    void closeStream(std::int32_t id);
    void headReceived(std::int32_t id, Stream& stream);
    void bodyReceived(std::int32_t id, Stream& stream, std::span<const std::uint8_t> bytes);
    void requestEnded(std::int32_t id, Stream& stream);
    void refuse(Stream& stream, PushAnswer answer);
    void answer(std::int32_t id, PushAnswer answer);
    void submitAnswer(std::int32_t id, Stream& stream, const PushAnswer& answer);
    void finishShutdownWhenAnswered();
    void submitGoAway(std::int32_t lastStreamId, std::string_view reason);

    class Memory;

    std::shared_ptr<const SessionRules> rules_;
    PushReceiver& receiver_;
    std::unique_ptr<Memory> memory_; // nghttp2's, for the session's life
    nghttp2_session* session_ = nullptr;
    // The open streams by id, in order; a closed stream's object serves a later one (each stream lives
    // until its answer, hundreds of pushes later under load, and made anew for each it cost glibc's
    // malloc dearly).
    std::vector<std::pair<std::int32_t, std::unique_ptr<Stream>>> streams_;
    std::vector<std::unique_ptr<Stream>> spareStreams_;
    std::int32_t lastId_ = 0; // stream() remembers its last answer
    Stream* lastStream_ = nullptr;
    ConnectionToken token_;
    std::function<void()> wake_;
    std::size_t withReceiver_ = 0;
    bool insideNghttp2_ = false;
    bool failed_ = false;
    bool shuttingDown_ = false;
    bool lastGoAwaySubmitted_ = false;
    bool closeAfterGoAway_ = false;
    bool goAwaySent_ = false;
};

} // namespace tessary::host::push_service
