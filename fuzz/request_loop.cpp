// Arbitrary bytes as request lines: every line gets exactly one answer, itself one line of JSON that
// is an object with an "id" and exactly one of "views", "result" or "error". The answer is read as the
// platform's decoder reads JSON, which takes an integer past 64 bits (an id echoed as it was sent).
#include "entry/tessary_live_activity_bundle.h"
#include "host/extension/line_reader.h"
#include "host/extension/request_handler.h"
#include "platform/foundation/json_document.h"

#include <cstdlib>
#include <cstring>
#include <simdjson.h>
#include <string>

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const activity::TupleWidget bundle = entry::TessaryLiveActivityBundle().body();
    static host::extension::RequestHandler handler(bundle, [] { return foundation::Date(787654321); });
    static foundation::JsonParser answerParser;

    std::size_t offset = 0;
    // A small cap, so that the fuzzer reaches the overlong path with small inputs.
    host::extension::LineReader reader(
        [&](char* buffer, std::size_t capacity) {
            const std::size_t count = std::min(capacity, size - offset);
            std::memcpy(buffer, data + offset, count);
            offset += count;
            return count;
        },
        4096);
    std::size_t expectedLines = 0;
    for (std::size_t i = 0; i < size; ++i)
        expectedLines += data[i] == '\n';
    if (size > 0 && data[size - 1] != '\n')
        ++expectedLines;

    std::size_t answered = 0;
    std::string line;
    for (;;) {
        const auto status = reader.next(line, simdjson::SIMDJSON_PADDING);
        if (status == host::extension::LineReader::Status::end)
            break;
        const std::string answer = status == host::extension::LineReader::Status::overlong
                                       ? host::extension::RequestHandler::overlongAnswer()
                                       : handler.answer(line);
        ++answered;
        if (answer.find('\n') != std::string::npos)
            std::abort();
        simdjson::dom::element parsed;
        try {
            parsed = answerParser.parse(answer);
        } catch (const foundation::DecodingError&) {
            std::abort();
        }
        simdjson::dom::object object;
        if (parsed.get_object().get(object) || object["id"].error())
            std::abort();
        const int kinds = !object["views"].error() + !object["result"].error() + !object["error"].error();
        if (kinds != 1)
            std::abort();
    }
    if (answered != expectedLines)
        std::abort();
    return 0;
}
