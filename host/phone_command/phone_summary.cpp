#include "host/phone_command/phone_summary.h"

#include "platform/foundation/json_writer.h"

namespace tessary::host::phone_command {

std::string phoneSummaryJson(const PhoneSummary& summary) {
    std::string json;
    {
        foundation::JsonWriter writer(json);
        writer.beginObject()
            .member("push", summary.push)
            .member("page", summary.page)
            .member("bundleId", summary.bundleId)
            .member("topic", summary.topic)
            .member("teamId", summary.teamId)
            .member("keyId", summary.keyId)
            .member("keyFile", summary.keyFile.string())
            .key("certificateFile");
        if (summary.certificateFile)
            writer.string(summary.certificateFile->string());
        else
            writer.null();
        writer.key("pushToStartTokens").beginObject();
        for (const auto& [type, token] : summary.pushToStartTokens)
            writer.member(type, token);
        writer.endObject().endObject();
    }
    return json;
}

} // namespace tessary::host::phone_command
