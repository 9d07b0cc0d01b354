/*
 * Checks that a created object survives three stepped frames.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

TEST(Smoke, WorldSteps) {
    testing_support::TestWorld w;
    w->CreateObject("A");
    w.Frames(3);
    EXPECT_EQ(w->scene().objectCount(), 1u);
}
