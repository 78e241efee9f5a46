#pragma once

#include "platform/foundation/bundle.h"

namespace tessary::entry {

// The extension's bundle resources (its string table and "AppIconImage"), which the platform makes
// its main bundle's when it loads the extension.
[[nodiscard]] foundation::BundleResourceLookup extensionResources();

} // namespace tessary::entry
