#pragma once

#include <filesystem>
#include <memory>

typedef struct ssl_ctx_st SSL_CTX;

namespace tessary::host::push_service {

// The service's TLS server side: TLS 1.2 or later with the cipher suites HTTP/2 allows (RFC 9113,
// 9.2), and ALPN that selects `h2` and nothing else: a client that offers no `h2` fails the handshake
// (no_application_protocol alert); one that offers no ALPN at all is closed once the handshake is done.
// A value: copies share the immutable context.
class TlsContext {
public:
    // From a PEM certificate (chain) and its PEM private key. Throws std::runtime_error naming the file.
    [[nodiscard]] static TlsContext fromFiles(const std::filesystem::path& certificate,
                                              const std::filesystem::path& privateKey);

    [[nodiscard]] SSL_CTX* get() const { return context_.get(); }

private:
    explicit TlsContext(std::shared_ptr<SSL_CTX> context) : context_(std::move(context)) {}
    std::shared_ptr<SSL_CTX> context_;
};

} // namespace tessary::host::push_service
