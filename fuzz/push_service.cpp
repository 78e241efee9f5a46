// Arbitrary bytes from a client as one HTTP/2 connection to the push service, in memory: the session
// never crashes or hangs, answers what it can, and ends with a graceful stop. The receiver answers at
// once. The seeds (fuzz/seeds/push_service) carry provider tokens signed with the key below, issued at
// the fuzzing clock's moment.
#include "host/push_service/push_session.h"

#include <algorithm>
#include <event2/buffer.h>

using namespace tessary::host::push_service;

namespace {

// A key for fuzzing only.
constexpr const char* fuzzingKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgm2iH4VTcVmb8hUwy
mThSOGTHs6YPOGbubBrwmZvGSCyhRANCAARYYw0KSZaO2zHDbLiO1NYKAwgQ/b2C
lOq3i2oU/sFjM7AWyo131sQ+6VF3Bntyf05UJwcDULvwvQJF7EjlT8rq
-----END PRIVATE KEY-----
)";

constexpr std::int64_t fuzzingClockMs = 1'750'000'000'000;

// Answers 200, or 410 for device tokens that start with "dead".
class AtOnce : public PushReceiver {
public:
    void receive(PushRequest request, AnswerPush answer) override {
        answer(request.deviceToken.starts_with("dead") ? PushAnswer{.status = 410, .reason = "Unregistered"}
                                                       : PushAnswer{});
    }
};

void drain(PushSession& session, evbuffer* out) {
    while (session.send(out, 1 << 16) && evbuffer_get_length(out) > 0)
        evbuffer_drain(out, evbuffer_get_length(out));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto rules = std::make_shared<const SessionRules>(SessionRules{
        .bundleId = "com.example.notes",
        .tokens = {.key = SigningKey::fromPem(fuzzingKey), .keyId = "KEY4567890", .teamId = "TEAM567890"},
        .maxConcurrentStreams = 16,
        .maxHeaderListBytes = 4096,
        .clockMs = [] { return fuzzingClockMs; },
    });
    static AtOnce receiver;

    const auto session = PushSession::make(rules, receiver);
    evbuffer* out = evbuffer_new();
    // Pieces of a size that depends on the input, so that frames arrive split at every place.
    const std::size_t piece = 1 + size % 61;
    bool open = true;
    for (std::size_t offset = 0; open && offset < size; offset += piece) {
        open = session->receive({data + offset, std::min(piece, size - offset)});
        drain(*session, out);
        open = open && !session->finished();
    }
    session->beginShutdown();
    drain(*session, out);
    session->goAway("IdleTimeout");
    drain(*session, out);
    evbuffer_free(out);
    return 0;
}
