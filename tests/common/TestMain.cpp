/*
 * Initialises googletest, registers the JUCE environment for the run, then runs every test.
 */
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new nemora::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
