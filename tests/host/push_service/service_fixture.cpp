#include "tests/host/push_service/service_fixture.h"

#include <algorithm>
#include <event2/event.h>

namespace tessary::host::push_service::testing {

ServiceTest::ServiceTest() : loop(event_base_new()) {
}

ServiceTest::~ServiceTest() {
    service.reset();
    event_base_free(loop);
}

void ServiceTest::start(const std::function<void(PushServiceOptions&)>& change) {
    PushServiceOptions options{
        .bundleId = std::string(bundleId),
        .keyId = std::string(keyId),
        .teamId = std::string(teamId),
        .verifyingKey = key,
        .clockMs = [this] { return nowMs; },
    };
    if (change)
        change(options);
    token = goodToken(key.get(), nowMs / 1000);
    service = std::make_unique<PushService>(loop, std::move(options), receiver);
    service->listen("127.0.0.1", 0);
}

Fields ServiceTest::pushFields() const {
    return {{"authorization", "bearer " + token},
            {"apns-topic", std::string(liveTopic)},
            {"apns-push-type", "liveactivity"}};
}

Fields with(Fields fields, const std::string& name, const std::string& value) {
    fields = without(std::move(fields), name);
    fields.emplace_back(name, value);
    return fields;
}

Fields without(Fields fields, const std::string& name) {
    std::erase_if(fields, [&](const auto& field) { return field.first == name; });
    return fields;
}

} // namespace tessary::host::push_service::testing
