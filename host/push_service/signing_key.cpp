#include "host/push_service/signing_key.h"

#include "host/push_service/openssl_error.h"
#include "host/push_service/pem_files.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace tessary::host::push_service {

namespace {

std::shared_ptr<EVP_PKEY> owned(EVP_PKEY* key) {
    return {key, EVP_PKEY_free};
}

bool isP256(EVP_PKEY* key) {
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
        return false;
    char group[64] = {};
    std::size_t length = 0;
    return EVP_PKEY_get_group_name(key, group, sizeof group, &length) == 1
           && std::string_view(group, length) == "prime256v1";
}

} // namespace

SigningKey SigningKey::make() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key)
        throw std::runtime_error(withOpenSslErrors("cannot make a P-256 key"));
    return SigningKey(owned(key));
}

SigningKey SigningKey::fromPem(std::string_view pem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!bio)
        throw std::runtime_error(withOpenSslErrors("cannot read the key"));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!key)
        throw std::runtime_error(withOpenSslErrors("not a PEM private key"));
    auto result = owned(key);
    if (!isP256(key))
        throw std::runtime_error("not a P-256 (ES256) key");
    return SigningKey(std::move(result));
}

SigningKey SigningKey::load(const std::filesystem::path& path) {
    const std::string pem = readPemFile(path);
    try {
        return fromPem(pem);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

std::string SigningKey::pem() const {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    // PEM_write_bio_PrivateKey writes PKCS#8 ("BEGIN PRIVATE KEY").
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error(withOpenSslErrors("cannot write the key"));
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return {data, static_cast<std::size_t>(size)};
}

void SigningKey::write(const std::filesystem::path& path) const {
    writePemFile(path, pem(), 0600);
}

} // namespace tessary::host::push_service
