#pragma once

namespace tessary::entry {

// A type defined inside the extension, so that the extension's resource bundle can be found as the
// bundle that defines it. Nothing uses it: "AppIconImage" is looked up in the main bundle, which for
// the extension is its own.
class ResourceBundleClass {};

} // namespace tessary::entry
