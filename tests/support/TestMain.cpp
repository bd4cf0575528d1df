#include "app/ParlivoApplication.h"

#include <gtest/gtest.h>

// Every test runs in-process with real widgets on the offscreen platform, under the program's
// own application object so that its error handler is the one under test.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ParlivoApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
