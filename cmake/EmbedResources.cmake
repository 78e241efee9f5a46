# Writes OUTPUT: a C++ source that defines tessary::resources::bundleResource() over the FILES,
# each found by its file name.
string(REPLACE "," ";" FILES "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(path IN LISTS FILES)
    get_filename_component(name ${path} NAME)
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "char(0x\\1)," bytes "${hex}")
    string(APPEND body "constexpr char resource${index}[] = {${bytes} 0};\n")
    string(APPEND table "    {\"${name}\", {resource${index}, ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "// Generated from resources/ by cmake/EmbedResources.cmake; do not edit.
#include \"resources/bundle_resources.h\"

#include <utility>

namespace tessary::resources {
namespace {
${body}
constexpr std::pair<std::string_view, std::string_view> resources[] = {
${table}};
} // namespace

std::optional<std::string_view> bundleResource(std::string_view fileName) {
    for (const auto& [name, data] : resources)
        if (name == fileName) return data;
    return std::nullopt;
}
} // namespace tessary::resources
")
