// In-process tests of the component layer and the animation window, on Qt's
// offscreen platform.
#include "ComponentTesting.h"
#include "ui/TApplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication qt(argc, argv);
    Application->Initialize();
    // The tests' own thread stays under normal scheduling, whatever it may ask.
    RealtimeSchedulingTesting::Replace([](int) { return false; }, [](int) {});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
