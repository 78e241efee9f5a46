#include "host/phone_command/provider_identity.h"

#include "host/command/output_file.h"
#include "host/phone_command/durable_file.h"
#include "host/push_service/identifiers.h"
#include "host/push_service/pem_files.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <algorithm>
#include <stdexcept>

namespace tessary::host::phone_command {

namespace fs = std::filesystem;

namespace {

constexpr const char* identityFile = "provider.json";

std::string member(simdjson::dom::element document, const char* name, const fs::path& file) {
    std::string_view value;
    if (document[name].get_string().get(value) != simdjson::SUCCESS)
        throw std::runtime_error(file.string() + ": \"" + name + "\" is not a string");
    return std::string(value);
}

} // namespace

bool isTenCharacterId(std::string_view text) {
    return text.size() == 10 && std::ranges::all_of(text, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

std::optional<ProviderIdentity> readProviderIdentity(const fs::path& stateDir) {
    const fs::path file = stateDir / identityFile;
    std::error_code error;
    if (!fs::exists(file, error))
        return std::nullopt;
    const std::string text = push_service::readPemFile(file);
    std::string keyId, teamId, keyName;
    try {
        foundation::JsonParser parser;
        const simdjson::dom::element document = parser.parse(text);
        keyId = member(document, "keyId", file);
        teamId = member(document, "teamId", file);
        keyName = member(document, "keyFile", file);
    } catch (const foundation::DecodingError&) {
        throw std::runtime_error(file.string() + " is not JSON");
    }
    if (!isTenCharacterId(keyId) || !isTenCharacterId(teamId))
        throw std::runtime_error(file.string()
                                 + ": the key id and the team id are 10 upper-case letters or digits");
    const fs::path keyFile = fs::absolute(stateDir / keyName);
    try {
        return ProviderIdentity{push_service::SigningKey::load(keyFile), keyId, teamId, keyFile};
    } catch (const std::runtime_error& problem) {
        throw std::runtime_error(file.string() + " names a signing key that cannot be used: " + problem.what()
                                 + " (remove " + identityFile + " to make a new key and ids)");
    }
}

ProviderIdentity makeProviderIdentity(const fs::path& stateDir) {
    ProviderIdentity identity{.key = push_service::SigningKey::make(),
                              .keyId = push_service::makeTenCharacterId(),
                              .teamId = push_service::makeTenCharacterId(),
                              .keyFile = {}};
    const std::string keyName = "AuthKey_" + identity.keyId + ".p8";
    identity.keyFile = fs::absolute(stateDir / keyName);
    identity.key.write(identity.keyFile);
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject()
            .member("keyId", identity.keyId)
            .member("teamId", identity.teamId)
            .member("keyFile", keyName)
            .endObject();
    }
    replaceFileDurably(stateDir / identityFile, json + "\n", 0644);
    return identity;
}

ProviderIdentity givenProviderIdentity(const fs::path& keyFile, std::string keyId, std::string teamId) {
    return {.key = push_service::SigningKey::load(keyFile),
            .keyId = std::move(keyId),
            .teamId = std::move(teamId),
            .keyFile = fs::absolute(keyFile)};
}

} // namespace tessary::host::phone_command
