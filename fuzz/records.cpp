// Arbitrary bytes as every record half, directly and as an activity file: whatever decodes must
// encode, decode again to an equal state with the same hash, and encode to the same bytes; the check
// command's report of the bytes must be one valid JSON object.
#include "host/check/activity_check.h"
#include "host/input/activity_file.h"
#include "model/clock_activity_attributes.h"
#include "model/recording_activity_attributes.h"
#include "platform/foundation/hasher.h"
#include "platform/foundation/json_document.h"
#include "platform/foundation/json_writer.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <simdjson.h>
#include <string>

using namespace tessary;

namespace {

foundation::JsonParser& secondParser() {
    static foundation::JsonParser parser;
    return parser;
}

template <class T> T decodedAgain(const std::string& json) {
    const foundation::CodingPathLink top{nullptr, "again"};
    try {
        return T::decode(foundation::JsonDecoder(secondParser().parse(json), &top));
    } catch (const foundation::DecodingError&) {
        std::abort(); // our own encoding must decode
    }
}

template <class T> void roundTripState(const foundation::JsonDecoder& decoder) {
    T state;
    try {
        state = T::decode(decoder);
    } catch (const foundation::DecodingError&) {
        return;
    }
    const std::string json = foundation::encodedJson(state);
    const T again = decodedAgain<T>(json);
    if (!(again == state) || !(state == again))
        std::abort();
    if (foundation::hashValue(again) != foundation::hashValue(state))
        std::abort();
    if (foundation::encodedJson(again) != json)
        std::abort();
}

template <class A> void roundTripAttributes(const foundation::JsonDecoder& decoder) {
    A attributes;
    try {
        attributes = A::decode(decoder);
    } catch (const foundation::DecodingError&) {
        return;
    }
    const std::string json = foundation::encodedJson(attributes);
    if (foundation::encodedJson(decodedAgain<A>(json)) != json)
        std::abort();
}

template <class A> void roundTripBoth(const foundation::JsonDecoder& decoder) {
    roundTripAttributes<A>(decoder);
    roundTripState<typename A::ContentState>(decoder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool seeded = (foundation::Hasher::setProcessSeed(0x7e55a7), true);
    (void)seeded;
    static foundation::JsonParser parser;
    static foundation::JsonParser checkParser;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::optional<simdjson::dom::element> root;
    try {
        root = parser.parse(bytes);
    } catch (const foundation::DecodingError& error) {
        if (error.kind() != foundation::DecodingError::Kind::dataCorrupted || !error.codingPath().empty())
            std::abort();
    }
    if (root && root->is_object()) {
        const foundation::JsonDecoder whole(*root, nullptr);
        roundTripBoth<model::RecordingActivityAttributes>(whole);
        roundTripBoth<model::ClockActivityAttributes>(whole);
        try {
            const auto file = host::input::ActivityFile::read(*root);
            for (const auto& half : {file.attributes, file.contentState}) {
                if (!half)
                    continue;
                roundTripBoth<model::RecordingActivityAttributes>(*half);
                roundTripBoth<model::ClockActivityAttributes>(*half);
            }
        } catch (const foundation::DecodingError&) {
        }
    }

    const host::check::CheckedFile checked = host::check::checkActivityFile("fuzz", bytes, checkParser);
    if (checked.line.find('\n') != std::string::npos)
        std::abort();
    try {
        const auto line = secondParser().parse(checked.line);
        bool ok = false;
        if (!line.is_object() || line["ok"].get(ok) != simdjson::SUCCESS || ok != checked.ok)
            std::abort();
    } catch (const foundation::DecodingError&) {
        std::abort();
    }
    return 0;
}
