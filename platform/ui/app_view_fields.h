#pragma once

#include "platform/foundation/date.h"
#include "platform/foundation/unicode_string.h"
#include "platform/ui/color.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessary::ui {

struct Field;
// The fields of an app view, or of a record it holds, in the order the dumps show them.
using Fields = std::vector<Field>;

// The value of one field, typed as the app view holds it. Equality and both dumps walk these values;
// a record an app view holds is a value of nested fields.
struct FieldValue {
    using Nil = std::monostate; // an absent optional: null in the JSON dump, nil in the text dump
    std::variant<Nil, bool, double, std::string, foundation::Date, foundation::ClosedDateRange, Color, Fields>
        value;

    // Defined below, once Field is complete: clang 14 with libstdc++ 12 needs it to destroy Fields.
    FieldValue();
    FieldValue(std::same_as<bool> auto flag);
    FieldValue(double number);
    FieldValue(std::string_view text);
    FieldValue(const std::string& text);
    FieldValue(const char* text);
    FieldValue(const foundation::UnicodeString& text);
    FieldValue(foundation::Date date);
    FieldValue(std::optional<foundation::Date> date);
    FieldValue(foundation::ClosedDateRange range);
    FieldValue(const Color& color);
    FieldValue(Fields fields);

    friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

struct Field {
    std::string_view name; // a name the app view's code spells out, living as long as the process
    FieldValue value;
    friend bool operator==(const Field&, const Field&) = default;
};

inline FieldValue::FieldValue() = default;
FieldValue::FieldValue(std::same_as<bool> auto flag) : value(flag) {
}
inline FieldValue::FieldValue(double number) : value(number) {
}
inline FieldValue::FieldValue(std::string_view text) : value(std::string(text)) {
}
inline FieldValue::FieldValue(const std::string& text) : value(text) {
}
inline FieldValue::FieldValue(const char* text) : value(std::string(text)) {
}
inline FieldValue::FieldValue(const foundation::UnicodeString& text) : value(std::string(text.utf8())) {
}
inline FieldValue::FieldValue(foundation::Date date) : value(date) {
}
inline FieldValue::FieldValue(std::optional<foundation::Date> date) {
    if (date)
        value = *date;
}
inline FieldValue::FieldValue(foundation::ClosedDateRange range) : value(range) {
}
inline FieldValue::FieldValue(const Color& color) : value(color) {
}
inline FieldValue::FieldValue(Fields fields) : value(std::move(fields)) {
}

} // namespace tessary::ui
