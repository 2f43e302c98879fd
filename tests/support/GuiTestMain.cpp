// Test entry point for tests that need Qt's fonts: a QGuiApplication on the offscreen platform,
// whatever display the machine has, so that every machine measures with the same fonts.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
