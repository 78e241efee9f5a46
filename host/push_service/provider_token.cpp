#include "host/push_service/provider_token.h"

#include "host/push_service/base64url.h"
#include "host/push_service/openssl_error.h"
#include "platform/foundation/decoding_error.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <array>
#include <memory>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <stdexcept>

namespace tessary::host::push_service {

namespace {

// ES256's signature: r and s, 32 bytes each, big-endian (RFC 7518, section 3.4).
constexpr std::size_t signatureHalf = 32;

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using Signature = std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)>;

std::optional<std::string_view> stringMember(simdjson::dom::element object, std::string_view name) {
    std::string_view value;
    if (object[name].get_string().get(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> integerMember(simdjson::dom::element object, std::string_view name) {
    std::int64_t value = 0;
    if (object[name].get_int64().get(value))
        return std::nullopt;
    return value;
}

// The signature as DER, which OpenSSL verifies; none unless it is 64 bytes.
std::optional<std::string> derSignature(std::string_view raw) {
    if (raw.size() != 2 * signatureHalf)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    Signature signature(ECDSA_SIG_new(), ECDSA_SIG_free);
    BIGNUM* r = BN_bin2bn(bytes, signatureHalf, nullptr);
    BIGNUM* s = BN_bin2bn(bytes + signatureHalf, signatureHalf, nullptr);
    if (!signature || !r || !s || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return std::nullopt;
    }
    const int length = i2d_ECDSA_SIG(signature.get(), nullptr);
    if (length <= 0)
        return std::nullopt;
    std::string der(static_cast<std::size_t>(length), '\0');
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_ECDSA_SIG(signature.get(), &out) != length)
        return std::nullopt;
    return der;
}

bool signatureMatches(EVP_PKEY* key, std::string_view signed_, std::string_view der) {
    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    const bool ok =
        context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(der.data()), der.size(),
                            reinterpret_cast<const unsigned char*>(signed_.data()), signed_.size())
               == 1;
    ERR_clear_error(); // a failed verification leaves its reason queued on this thread
    return ok;
}

} // namespace

std::optional<std::int64_t> verifyProviderToken(std::string_view token, const ProviderTokenRules& rules) {
    const std::size_t firstDot = token.find('.');
    const std::size_t secondDot =
        firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos)
        return std::nullopt;
    const auto header = base64urlDecode(token.substr(0, firstDot));
    const auto claims = base64urlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto signature = base64urlDecode(token.substr(secondDot + 1));
    if (!header || !claims || !signature)
        return std::nullopt;

    std::optional<std::int64_t> issuedAt;
    try {
        foundation::JsonParser parser;
        const simdjson::dom::element headerObject = parser.parse(*header);
        if (!headerObject.is_object() || stringMember(headerObject, "alg") != "ES256"
            || stringMember(headerObject, "kid") != rules.keyId)
            return std::nullopt;
        const simdjson::dom::element claimsObject = parser.parse(*claims);
        if (!claimsObject.is_object() || stringMember(claimsObject, "iss") != rules.teamId)
            return std::nullopt;
        issuedAt = integerMember(claimsObject, "iat");
    } catch (const foundation::DecodingError&) {
        return std::nullopt;
    }
    const auto der = derSignature(*signature);
    if (!issuedAt || !der || !signatureMatches(rules.key.get(), token.substr(0, secondDot), *der))
        return std::nullopt;
    return issuedAt;
}

std::string signProviderToken(const SigningKey& key, std::string_view keyId, std::string_view teamId,
                              std::int64_t issuedAt) {
    std::string header;
    foundation::JsonWriter(header).beginObject().member("alg", "ES256").member("kid", keyId).endObject();
    std::string claims;
    foundation::JsonWriter(claims).beginObject().member("iss", teamId).member("iat", issuedAt).endObject();
    const std::string signed_ = base64urlEncode(header) + "." + base64urlEncode(claims);

    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::size_t length = 0;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(signed_.data()), signed_.size())
               != 1)
        throw std::runtime_error(withOpenSslErrors("cannot sign the provider token"));
    std::string der(length, '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(der.data()), &length,
                       reinterpret_cast<const unsigned char*>(signed_.data()), signed_.size())
        != 1)
        throw std::runtime_error(withOpenSslErrors("cannot sign the provider token"));
    const auto* in = reinterpret_cast<const unsigned char*>(der.data());
    const Signature signature(d2i_ECDSA_SIG(nullptr, &in, static_cast<long>(length)), ECDSA_SIG_free);
    if (!signature)
        throw std::runtime_error(withOpenSslErrors("cannot sign the provider token"));
    std::array<unsigned char, 2 * signatureHalf> raw{};
    if (BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), raw.data(), signatureHalf) != signatureHalf
        || BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), raw.data() + signatureHalf, signatureHalf)
               != signatureHalf)
        throw std::runtime_error("cannot sign the provider token: the signature does not fit ES256");
    return signed_ + "." + base64urlEncode(std::span<const std::uint8_t>(raw));
}

} // namespace tessary::host::push_service
