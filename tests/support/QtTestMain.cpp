// The main of every test program that needs widgets: one application object,
// the program's own with its general error handler, on the platform the test
// registration chose.
#include "widgets/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    widgets::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
