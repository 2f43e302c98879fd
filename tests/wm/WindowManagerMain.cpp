// Entry point of the checks under a real window system: a QApplication on X11.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY")) {
        std::fputs(
            "wm_checks: needs an X display with a window manager; "
            "run scripts/check-windows.sh\n",
            stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
