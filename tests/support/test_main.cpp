#include "host/extension/extension_entry.h"

#include <gtest/gtest.h>

// Every test runs with the extension loaded, as the platform runs the extension's code.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tessary::host::extension::loadExtension();
    return RUN_ALL_TESTS();
}
