#pragma once

#include "host/phone/phone_model.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tessary::host::phone_command {

// Where a running phone is and what a push server needs to reach it, as STATE/phone.json holds it and
// `phone` prints it (docs/schema/phone.schema.json):
//   {"push": "https://127.0.0.1:PORT", "page": "http://127.0.0.1:PORT/", "bundleId", "topic", "teamId",
//    "keyId", "keyFile", "certificateFile", "pushToStartTokens": {"<attributes type>": "<hex>", ...}}
struct PhoneSummary {
    std::string push;              // controls "push": the push service's URL (http:// in cleartext)
    std::string page;              // controls "page": the page's URL, also the app interface's
    std::string bundleId;          // controls "bundleId"
    std::string topic;             // controls "topic": the one topic pushes are accepted for
    std::string teamId;            // controls "teamId": the provider tokens' "iss"
    std::string keyId;             // controls "keyId": the provider tokens' "kid"
    std::filesystem::path keyFile; // controls "keyFile": the signing key's PEM file
    std::optional<std::filesystem::path> certificateFile; // controls "certificateFile": null in cleartext
    phone::PushToStartTokens pushToStartTokens;           // controls "pushToStartTokens"
};

// The summary as one line of JSON, without a line end.
[[nodiscard]] std::string phoneSummaryJson(const PhoneSummary& summary);

} // namespace tessary::host::phone_command
