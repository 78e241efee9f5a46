#include "entry/extension_resources.h"

#include "resources/bundle_resources.h"

namespace tessary::entry {

foundation::BundleResourceLookup extensionResources() {
    return &resources::bundleResource;
}

} // namespace tessary::entry
