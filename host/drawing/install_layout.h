#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tessary::host::drawing {

// Where the executable looks for the files it loads at run time, in order: beside itself (a build
// tree, where modules are built next to the executable), then the installed folders, found relative
// to the executable so that an installation works wherever its root was put (a package unpacked into
// a scratch folder as well as /usr).

// The folders searched for a module such as libtessary-render.so.
[[nodiscard]] std::vector<std::filesystem::path> moduleDirectories();

// The folders searched for the bundled examples (*.json): examples/ in the current folder (the
// source tree), then the examples installed with the documentation.
[[nodiscard]] std::vector<std::filesystem::path> exampleDirectories();

// The first of `directories` that holds `fileName`, or the empty path.
[[nodiscard]] std::filesystem::path findFile(const std::vector<std::filesystem::path>& directories,
                                             std::string_view fileName);

} // namespace tessary::host::drawing
