#include "host/check/push_warnings.h"

#include "host/check/member_warnings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tessary::host::check {
namespace {

using foundation::Date;
using lifecycle::EventKind;

std::string number(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// "25 minutes", "3 hours 5 minutes", "40 seconds": a length of time rounded to what a reader needs.
std::string duration(double seconds) {
    const auto whole = static_cast<long long>(std::llround(std::fabs(seconds)));
    const auto unit = [](long long count, const char* name) {
        return std::to_string(count) + " " + name + (count == 1 ? "" : "s");
    };
    if (whole < 60)
        return unit(whole, "second");
    if (whole < 3600)
        return unit(whole / 60, "minute") + (whole % 60 ? " " + unit(whole % 60, "second") : "");
    if (whole < 86400)
        return unit(whole / 3600, "hour") + (whole / 60 % 60 ? " " + unit(whole / 60 % 60, "minute") : "");
    return unit(whole / 86400, "day") + (whole / 3600 % 24 ? " " + unit(whole / 3600 % 24, "hour") : "");
}

std::string relative(double seconds, std::string_view to) {
    if (seconds == 0)
        return "at " + std::string(to);
    return duration(seconds) + (seconds > 0 ? " after " : " before ") + std::string(to);
}

void millisecondWarning(std::string_view key, Date moment, std::vector<std::string>& warnings) {
    const double written = moment.unixTime();
    if (!looksLikeMilliseconds(written))
        return;
    warnings.push_back("aps: " + std::string(key) + " " + number(written)
                       + " looks like milliseconds since 1970, but the platform reads seconds since 1970: "
                         "the phone takes it for "
                       + moment.iso8601() + " where " + Date::fromUnixTime(written / 1000).iso8601()
                       + " was meant");
}

void timeBaseWarning(const input::NamedDate& date, Date timestamp, std::vector<std::string>& warnings) {
    const double written = date.date.timeIntervalSinceReferenceDate();
    const Date asSince1970 = Date::fromUnixTime(written);
    const double offset =
        asSince1970.timeIntervalSinceReferenceDate() - timestamp.timeIntervalSinceReferenceDate();
    if (!(std::fabs(offset) <= timeBaseConfusionWindowSeconds))
        return;
    warnings.push_back(
        "content-state: " + std::string(date.key) + " " + number(written)
        + " reads as seconds since 2001-01-01, as the phone reads content-state dates: " + date.date.iso8601()
        + ", decades after the payload's timestamp; as seconds since 1970-01-01 it is "
        + asSince1970.iso8601() + ", " + relative(offset, "the timestamp")
        + ". The server wrote seconds since 1970 where the phone reads seconds since 2001 (subtract "
        + number(Date::unixEpochOffset) + ")");
}

// A member of "aps" that counts only on the event `on`, present on another event; `present` has bit i
// set for PushPayload::apsMemberNames[i].
template <std::size_t index>
void onlyOnWarning(const input::PushPayload& payload, std::uint64_t present, EventKind on,
                   std::vector<std::string>& warnings) {
    if (payload.event == on || !(present & (std::uint64_t{1} << index)))
        return;
    warnings.push_back("aps: \"" + std::string(input::PushPayload::apsMemberNames[index])
                       + "\" counts only on " + (on == EventKind::start ? "a " : "an ")
                       + std::string(lifecycle::eventName(on)) + " event; on this "
                       + std::string(lifecycle::eventName(payload.event)) + " it is ignored");
}

void sizeWarning(std::string_view what, std::size_t size, std::vector<std::string>& warnings) {
    if (size > maxPushPayloadSize)
        warnings.push_back(std::string(what) + " " + std::to_string(size)
                           + " bytes, over the platform's limit of " + std::to_string(maxPushPayloadSize)
                           + " bytes");
}

void halfMemberWarnings(const std::optional<foundation::JsonDecoder>& half,
                        std::span<const std::string_view> keys, std::string_view where,
                        std::vector<std::string>& warnings) {
    if (half)
        memberWarnings(half->element().get_object().value_unsafe(), keys, where, warnings);
}

} // namespace

bool looksLikeMilliseconds(double secondsSince1970) {
    const double asSeconds = secondsSince1970 / 1000;
    return asSeconds >= Date::unixEpochOffset && asSeconds < 4102444800.0; // 2001-01-01 .. 2100-01-01
}

void pushPayloadWarnings(const input::PushPayload& payload, std::size_t payloadSize,
                         std::span<const input::NamedDate> contentStateDates,
                         std::vector<std::string>& warnings) {
    const std::uint64_t present =
        memberWarnings(payload.aps, input::PushPayload::apsMemberNames, "aps", warnings);
    onlyOnWarning<input::PushPayload::apsMemberIndex("attributes-type")>(payload, present, EventKind::start,
                                                                         warnings);
    onlyOnWarning<input::PushPayload::apsMemberIndex("attributes")>(payload, present, EventKind::start,
                                                                    warnings);
    onlyOnWarning<input::PushPayload::apsMemberIndex("input-push-token")>(payload, present, EventKind::start,
                                                                          warnings);
    onlyOnWarning<input::PushPayload::apsMemberIndex("dismissal-date")>(payload, present, EventKind::end,
                                                                        warnings);

    const bool milliseconds = looksLikeMilliseconds(payload.timestamp.unixTime());
    millisecondWarning("timestamp", payload.timestamp, warnings);
    if (payload.staleDate)
        millisecondWarning("stale-date", *payload.staleDate, warnings);
    if (payload.dismissalDate)
        millisecondWarning("dismissal-date", *payload.dismissalDate, warnings);
    if (!milliseconds)
        for (const input::NamedDate& date : contentStateDates)
            timeBaseWarning(date, payload.timestamp, warnings);

    sizeWarning("the payload is", payloadSize, warnings);
    if (payload.event == EventKind::start && !payload.hasAlert)
        warnings.push_back(
            "aps: a start without \"alert\" is accepted by the push service but reported to be "
            "dropped by the phone");
    if (payload.staleDate && !(*payload.staleDate > payload.timestamp))
        warnings.push_back("aps: stale-date " + number(payload.staleDate->unixTime()) + " ("
                           + payload.staleDate->iso8601() + ") is not after the timestamp "
                           + number(payload.timestamp.unixTime()) + ": the content is stale as it arrives"
                           + (payload.event == EventKind::start
                                  ? "; a start whose stale date has passed is reported never to be shown"
                                  : ""));
}

void activityDataSizeWarnings(std::size_t attributesSize, std::size_t contentStateSize,
                              std::vector<std::string>& warnings) {
    sizeWarning("attributes encode to", attributesSize, warnings);
    sizeWarning("content-state encodes to", contentStateSize, warnings);
    if (attributesSize > 0)
        sizeWarning("attributes and content-state together encode to", attributesSize + contentStateSize,
                    warnings);
}

void readPushWarnings(const input::ReadPush& read, std::size_t payloadSize, std::size_t attributesSize,
                      std::size_t contentStateSize, std::vector<std::string>& warnings) {
    const input::PushPayload& payload = read.payload;
    const input::DecodedPush& push = read.push;
    // Kept from one payload to the next: a long timeline checks one a few microseconds.
    static thread_local std::vector<input::NamedDate> dates;
    dates.clear();
    if (push.contentState)
        push.type->contentStateDates(*push.contentState, dates);
    pushPayloadWarnings(payload, payloadSize, dates, warnings);
    if (payload.event == EventKind::start)
        halfMemberWarnings(payload.attributes, push.type->attributesKeys, "attributes", warnings);
    halfMemberWarnings(payload.contentState, push.type->contentStateKeys, "content-state", warnings);
    if (push.contentState)
        for (const auto& warning : push.type->contentStateWarnings(*push.contentState))
            warnings.push_back("content-state: " + warning);
    if (push.contentState || push.attributes)
        activityDataSizeWarnings(attributesSize, contentStateSize, warnings);
}

} // namespace tessary::host::check
