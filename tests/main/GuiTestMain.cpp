#include <QApplication>

#include <gtest/gtest.h>

// Test programs for widgets and painting run on a QApplication (the offscreen
// platform under ctest). Listing the tests needs no application, so test
// discovery at build time works without a display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
