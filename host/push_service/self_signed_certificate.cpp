#include "host/push_service/self_signed_certificate.h"

#include "host/push_service/openssl_error.h"
#include "host/push_service/pem_files.h"
#include "host/push_service/signing_key.h"

#include <array>
#include <memory>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>

namespace tessary::host::push_service {

namespace {

void check(bool ok, const char* step) {
    if (!ok)
        throw std::runtime_error(withOpenSslErrors(std::string("cannot make the certificate: ") + step));
}

void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, value);
    const int added = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    check(added == 1, value);
}

std::string certificatePem(X509* certificate) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    check(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return {data, static_cast<std::size_t>(size)};
}

} // namespace

void writeSelfSignedCertificate(const std::filesystem::path& certificatePath,
                                const std::filesystem::path& keyPath) {
    const SigningKey key = SigningKey::make();
    const std::unique_ptr<X509, decltype(&X509_free)> owned(X509_new(), X509_free);
    X509* certificate = owned.get();
    check(certificate && X509_set_version(certificate, X509_VERSION_3) == 1, "version");

    std::array<unsigned char, 16> serial{};
    check(RAND_bytes(serial.data(), serial.size()) == 1, "serial number");
    serial[0] &= 0x7f; // a positive number
    const std::unique_ptr<BIGNUM, decltype(&BN_free)> serialNumber(
        BN_bin2bn(serial.data(), serial.size(), nullptr), BN_free);
    check(serialNumber && BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(certificate)),
          "serial number");

    const long validSeconds = std::chrono::duration_cast<std::chrono::seconds>(selfSignedValidity).count();
    check(X509_gmtime_adj(X509_getm_notBefore(certificate), 0)
              && X509_gmtime_adj(X509_getm_notAfter(certificate), validSeconds),
          "validity");
    X509_NAME* name = X509_get_subject_name(certificate);
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0)
              == 1,
          "subject");
    check(X509_set_issuer_name(certificate, name) == 1, "issuer");
    check(X509_set_pubkey(certificate, key.get()) == 1, "public key");

    addExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate, NID_key_usage, "critical,digitalSignature");
    addExtension(certificate, NID_ext_key_usage, "serverAuth");
    addExtension(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(certificate, NID_subject_key_identifier, "hash");
    check(X509_sign(certificate, key.get(), EVP_sha256()) > 0, "signature");

    key.write(keyPath);
    writePemFile(certificatePath, certificatePem(certificate), 0644);
}

} // namespace tessary::host::push_service
