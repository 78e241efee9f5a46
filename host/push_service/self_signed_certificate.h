#pragma once

#include <chrono>
#include <filesystem>

namespace tessary::host::push_service {

// How long a certificate made here is valid (ours: long enough that a push client told to trust it
// does not have to be told again).
inline constexpr std::chrono::days selfSignedValidity{3650};

// Makes a new P-256 key and a self-signed certificate for 127.0.0.1 and localhost (both in
// subjectAltName; serverAuth), valid from now for `selfSignedValidity`, and writes them as PEM: the
// certificate with mode 0644, the key (PKCS#8) with mode 0600. A push client trusts it by being handed
// the certificate file (curl --cacert, Node's `ca`). Throws std::runtime_error with the reason.
void writeSelfSignedCertificate(const std::filesystem::path& certificate,
                                const std::filesystem::path& privateKey);

} // namespace tessary::host::push_service
