/*
 * Checks the transform hierarchy through a fresh TestWorld per test: world and local poses,
 * reparenting, turning, lookup by name, and the watch list that records moves. Objects are built
 * and posed through their transforms, and the results are compared with positions worked out by
 * hand. A yaw of 90 degrees takes forward (+z) to right (+x), which most of the expected numbers
 * rest on.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

#include "tests/support/Expect.h"

using namespace engine;
using testing_support::ExpectVec;
using testing_support::TestWorld;

TEST(Transform, ChildFollowsParentAndConvertsPoints) {
    TestWorld w;
    SceneObject& parent = w->CreateObject("Parent");
    SceneObject& child = w->CreateObject("Child", &parent);
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(math::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then shifted by the parent's
    // (10, 0, 0).
    ExpectVec(child.transform().position(), {12, 0, 0});
    ExpectVec(child.transform().forward(), math::kRight);
    // The same steps undone in reverse: subtract the position, turn back, divide by the scale.
    // Directions, below, keep unit length despite the scale of 2.
    ExpectVec(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectVec(parent.transform().TransformDirection(math::kForward), math::kRight);
    ExpectVec(parent.transform().InverseTransformDirection(math::kRight), math::kForward);
    // Moving the parent again moves the (cached) child.
    parent.transform().SetPosition({0, 5, 0});
    ExpectVec(child.transform().position(), {2, 5, 0});
    ExpectVec(child.transform().lossyScale(), {2, 2, 2});
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalValues) {
    TestWorld w;
    SceneObject& a = w->CreateObject("A");
    SceneObject& b = w->CreateObject("B");
    a.transform().SetPosition({5, 0, 0});
    a.transform().SetRotation(math::Euler(0, 90, 0));
    b.transform().SetPosition({5, 0, 3});
    b.transform().SetParent(&a.transform(), true);
    ExpectVec(b.transform().position(), {5, 0, 3});
    // The offset from A is (0, 0, 3). A's right now points along world -z, so the offset reads as
    // -3 on A's x axis and 0 on its forward.
    ExpectVec(b.transform().localPosition(), {-3, 0, 0});

    SceneObject& c = w->CreateObject("C");
    c.transform().SetLocalPosition({0, 0, 1});
    // With false the local values are kept, so C jumps in the world from (0, 0, 1) to A's position
    // plus one unit along A's forward.
    c.transform().SetParent(&a.transform(), false);
    ExpectVec(c.transform().localPosition(), {0, 0, 1});
    ExpectVec(c.transform().position(), {6, 0, 0});

    ASSERT_EQ(a.transform().childCount(), 2);
    EXPECT_EQ(&a.transform().GetChild(0), &b.transform());
    EXPECT_EQ(&c.transform().root(), &a.transform());
    // A cycle is refused.
    a.transform().SetParent(&c.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    // Without a second argument the world position is kept: C stays at (6, 0, 0) although its
    // local position had been (0, 0, 1).
    c.transform().SetParent(nullptr);
    EXPECT_EQ(a.transform().childCount(), 1);
    ExpectVec(c.transform().position(), {6, 0, 0});
}

TEST(Transform, RotateLookAtForwardAndFind) {
    TestWorld w;
    SceneObject& o = w->CreateObject("O");
    o.transform().Rotate(math::kUp, 90, Space::World);
    ExpectVec(o.transform().forward(), math::kRight);
    o.transform().Rotate(math::kRight, 90, Space::Self);  // pitch about own right (world -z)
    ExpectVec(o.transform().forward(), math::kDown);
    o.transform().LookAt(Vec3(0, 0, -10));
    ExpectVec(o.transform().forward(), math::kBack);
    // The direction need not have unit length. Equal x and z give a yaw of 45 degrees, with no
    // roll or pitch left over from the turns before.
    o.transform().SetForward(Vec3(1, 0, 1));
    ExpectVec(o.transform().forward(), math::Normalized(Vec3(1, 0, 1)));
    ExpectVec(o.transform().up(), math::kUp);
    ExpectVec(o.transform().eulerAngles(), {0, 45, 0}, 1e-2f);

    SceneObject& arm = w->CreateObject("Arm", &o);
    SceneObject& hand = w->CreateObject("Hand", &arm);
    EXPECT_EQ(o.transform().Find("Arm/Hand"), &hand.transform());
    // Find follows a path from the direct children, so a grandchild's bare name misses; FindDeep
    // searches further down.
    EXPECT_EQ(o.transform().Find("Hand"), nullptr);
    EXPECT_EQ(o.transform().FindDeep("Hand"), &hand.transform());
    EXPECT_EQ(w->scene().Find("/O/Arm/Hand"), &hand);
}

TEST(Transform, AWatchedTransformComesBackOnItsListAfterEveryWayOfTakingItOff) {
    // A watcher hears of each move once until it takes the transform off;
    // after that the next move, here or above, puts it back on.
    struct Case {
        const char* name;
        void (*takeOff)(MovedTransforms& list, Transform& t);
    } cases[] = {
        {"one by one", [](MovedTransforms& list, Transform& t) { list.Remove(t); }},
        {"all at once", [](MovedTransforms& list, Transform&) { list.Clear(); }},
        {"all at once after reading each",
         [](MovedTransforms& list, Transform&) {
             // ClearRead is tried only after each listed transform has had its position read.
             for (size_t i = 0; i < list.size(); ++i) (void)list[i].position();
             list.ClearRead();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        SceneObject& parent = w->CreateObject("Parent");
        SceneObject& child = w->CreateObject("Child", &parent);
        MovedTransforms list;
        int tag = 0;
        child.transform().SetWatch(&list, &tag);
        for (int round = 0; round < 3; ++round) {
            // The watched child is put on the list by its parent's move alone; its own move after
            // that must not add a second entry.
            parent.transform().SetPosition({float(round), 0, 0});
            child.transform().SetLocalPosition({0, 1, 0});  // heard of already: still once
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(&list[0], &child.transform());
            EXPECT_EQ(list[0].watchTag(), &tag);
            c.takeOff(list, child.transform());
            EXPECT_TRUE(list.empty());
        }
        // Unwatching also matters for lifetime: the list is declared after the world, so it is
        // destroyed first.
        child.transform().SetWatch(nullptr, nullptr);
        parent.transform().SetPosition({9, 0, 0});
        EXPECT_TRUE(list.empty());
    }
}
