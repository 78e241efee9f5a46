#pragma once

#include "host/push_service/signing_key.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessary::host::push_service {

// A PEM certificate (chain) and its PEM private key, for TLS.
struct TlsFiles {
    std::filesystem::path certificate; // controls the certificate the service presents
    std::filesystem::path privateKey;  // controls the certificate's private key
};

// What the phone tells its push service. Figures marked "ours" are not the platform's.
struct PushServiceOptions {
    std::string bundleId; // controls the one topic accepted: <bundleId>.push-type.liveactivity
    std::string keyId;    // controls the "kid" a provider token's header must carry
    std::string teamId;   // controls the "iss" a provider token's claims must carry
    std::optional<SigningKey> verifyingKey; // controls the key provider tokens are checked against (required)
    std::optional<TlsFiles> tls; // controls TLS with ALPN h2; none: cleartext HTTP/2 with prior knowledge
    std::uint32_t maxConcurrentStreams = 100; // controls SETTINGS_MAX_CONCURRENT_STREAMS (ours)
    std::uint32_t maxHeaderListBytes =
        8192;                         // controls SETTINGS_MAX_HEADER_LIST_SIZE; larger heads get 431 (ours)
    std::size_t maxConnections = 100; // controls how many clients are served at once; more are closed (ours)
    std::size_t outputBufferBytes =
        64 * 1024; // controls how much a connection queues for its client before it stops
                   // reading that client's requests until the client reads (ours)
    std::chrono::milliseconds idleTimeout =
        std::chrono::minutes(10); // controls when a connection with no bytes
                                  // either way and no push with the receiver
                                  // gets GOAWAY IdleTimeout (ours)
    std::chrono::milliseconds closeTimeout =
        std::chrono::seconds(2); // controls how long a closing connection's
                                 // last frames may take to go out (ours)
    std::chrono::milliseconds stopTimeout =
        std::chrono::seconds(10);          // controls how long stop() waits for answers
                                           // in flight before it drops them (ours)
    std::function<std::int64_t()> clockMs; // controls the clock of the token rules and answers' timestamps,
                                           // ms since 1970; the system clock when empty
};

} // namespace tessary::host::push_service
