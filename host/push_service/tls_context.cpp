#include "host/push_service/tls_context.h"

#include "host/push_service/openssl_error.h"

#include <openssl/ssl.h>
#include <stdexcept>
#include <string_view>

namespace tessary::host::push_service {

namespace {

constexpr std::string_view h2 = "h2";

// Picks `h2` from the client's ALPN list (length-prefixed names), or refuses the handshake.
int selectH2(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
             unsigned int inLength, void*) {
    for (unsigned int i = 0; i < inLength;) {
        const unsigned int length = in[i];
        if (i + 1 + length > inLength)
            break;
        if (std::string_view(reinterpret_cast<const char*>(in + i + 1), length) == h2) {
            *out = in + i + 1;
            *outLength = static_cast<unsigned char>(length);
            return SSL_TLSEXT_ERR_OK;
        }
        i += 1 + length;
    }
    return SSL_TLSEXT_ERR_ALERT_FATAL;
}

} // namespace

TlsContext TlsContext::fromFiles(const std::filesystem::path& certificate,
                                 const std::filesystem::path& privateKey) {
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context)
        throw std::runtime_error(withOpenSslErrors("cannot make a TLS context"));
    SSL_CTX* ctx = context.get();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_ALL | SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION
                                 | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
    if (SSL_CTX_set_cipher_list(ctx, "ECDHE+AESGCM:ECDHE+CHACHA20") != 1)
        throw std::runtime_error(withOpenSslErrors("cannot set the TLS cipher suites"));
    if (SSL_CTX_use_certificate_chain_file(ctx, certificate.c_str()) != 1)
        throw std::runtime_error(withOpenSslErrors("cannot read the certificate " + certificate.string()));
    if (SSL_CTX_use_PrivateKey_file(ctx, privateKey.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error(withOpenSslErrors("cannot read the private key " + privateKey.string()));
    if (SSL_CTX_check_private_key(ctx) != 1)
        throw std::runtime_error(withOpenSslErrors("the private key " + privateKey.string()
                                                   + " does not belong to the certificate "
                                                   + certificate.string()));
    SSL_CTX_set_alpn_select_cb(ctx, selectH2, nullptr);
    return TlsContext(std::move(context));
}

} // namespace tessary::host::push_service
