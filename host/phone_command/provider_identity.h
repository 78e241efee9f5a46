#pragma once

#include "host/push_service/signing_key.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tessary::host::phone_command {

// What a developer's push server signs its provider tokens with, as a developer portal hands it out: an
// ES256 signing key (a PKCS#8 PEM file, AuthKey_<key id>.p8), its 10-character key id and the team id.
struct ProviderIdentity {
    push_service::SigningKey key;  // controls the key tokens are signed and checked with
    std::string keyId;             // controls the tokens' "kid"
    std::string teamId;            // controls the tokens' "iss"
    std::filesystem::path keyFile; // controls where the key is, as an absolute path
};

// The identity a phone keeps in its state folder: provider.json ({"keyId", "teamId", "keyFile"}, the
// key file named relative to the folder) beside the key. None when the folder has no provider.json.
// Throws std::runtime_error when provider.json or the key it names cannot be read: a key that push
// servers may hold is never replaced behind their backs.
[[nodiscard]] std::optional<ProviderIdentity> readProviderIdentity(const std::filesystem::path& stateDir);

// Makes a new key and ids and keeps them in the state folder: the key readable by its owner only
// (0600), then provider.json, each replaced whole. Throws std::runtime_error when they cannot be written.
[[nodiscard]] ProviderIdentity makeProviderIdentity(const std::filesystem::path& stateDir);

// The identity given on the command line. Throws std::runtime_error when the key cannot be read.
[[nodiscard]] ProviderIdentity givenProviderIdentity(const std::filesystem::path& keyFile, std::string keyId,
                                                     std::string teamId);

// Whether `text` is a key id or team id as a developer portal hands them out: 10 upper-case letters or
// digits.
[[nodiscard]] bool isTenCharacterId(std::string_view text);

} // namespace tessary::host::phone_command
