// Runs a GUI suite inside one application object under Qt's offscreen platform.
#include "Application.h"
#include "Utf8CharacterType.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ChooseUtf8CharacterType();  // as the programs start
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
