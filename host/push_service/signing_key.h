#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace tessary::host::push_service {

// A P-256 private key, the kind a developer portal hands out as a PKCS#8 PEM file (.p8) for signing
// provider tokens. The phone keeps one and checks provider tokens against its public half. A value:
// copies share the immutable key. Functions that fail throw std::runtime_error with the reason.
class SigningKey {
public:
    // A new random key.
    [[nodiscard]] static SigningKey make();
    // From PEM text ("-----BEGIN PRIVATE KEY-----", PKCS#8); refuses any key but EC P-256.
    [[nodiscard]] static SigningKey fromPem(std::string_view pem);
    [[nodiscard]] static SigningKey load(const std::filesystem::path& path);

    // PKCS#8 PEM, unencrypted, as a developer portal hands it out.
    [[nodiscard]] std::string pem() const;
    // Writes pem() to `path` with mode 0600.
    void write(const std::filesystem::path& path) const;

    [[nodiscard]] EVP_PKEY* get() const { return key_.get(); }

private:
    explicit SigningKey(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
    std::shared_ptr<EVP_PKEY> key_;
};

} // namespace tessary::host::push_service
