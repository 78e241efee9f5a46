#include "tests/host/push_service/test_tokens.h"

#include <memory>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <stdexcept>

namespace tessary::host::push_service::testing {

std::string base64url(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::string signedToken(EVP_PKEY* key, std::string_view headerJson, std::string_view claimsJson) {
    const std::string input = base64url(headerJson) + "." + base64url(claimsJson);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char der[128];
    std::size_t length = sizeof der;
    if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key) != 1
        || EVP_DigestSign(context.get(), der, &length, reinterpret_cast<const unsigned char*>(input.data()),
                          input.size())
               != 1)
        throw std::runtime_error("cannot sign the test token");
    const unsigned char* in = der;
    const std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> signature(
        d2i_ECDSA_SIG(nullptr, &in, static_cast<long>(length)), ECDSA_SIG_free);
    unsigned char raw[64];
    BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), raw, 32);
    BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), raw + 32, 32);
    return input + "." + base64url(std::string_view(reinterpret_cast<const char*>(raw), sizeof raw));
}

std::string goodToken(EVP_PKEY* key, std::int64_t issuedAt) {
    return signedToken(key, R"({"alg":"ES256","kid":")" + std::string(keyId) + R"("})",
                       R"({"iss":")" + std::string(teamId) + R"(","iat":)" + std::to_string(issuedAt) + "}");
}

} // namespace tessary::host::push_service::testing
