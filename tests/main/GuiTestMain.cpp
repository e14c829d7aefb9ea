#include <QApplication>

#include <gtest/gtest.h>

// Test programs for widgets and painting run on a QApplication (the offscreen
// platform under ctest).
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
