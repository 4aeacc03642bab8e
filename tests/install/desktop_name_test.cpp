// The application object names the program's desktop entry to the desktop, so that window
// managers and Wayland sessions find the entry's icon and name for its windows.
#include "Application.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const EntryName = "org.plimsoria.Tillpoint";

TEST(DesktopEntryName, IsTheOneTheProgramGives)
{
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), EntryName);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv, EntryName);
    return RUN_ALL_TESTS();
}
