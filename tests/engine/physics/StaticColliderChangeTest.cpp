// Static colliders changed after they joined the world.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vec3;

TEST(StaticColliderChange, ResizedBoxIsHitAtItsNewSize) {
    testing_support::TestWorld tw;
    engine::SceneObject& o = tw->CreateObject("Wall");
    auto& box = o.AddComponent<engine::BoxCollider>();
    // Lets the box join the world at its default size, so each later size is a change.
    tw.Frames(1);
    // The sizes go down as well as up, so neither growing nor shrinking can leave an old shape
    // behind unnoticed.
    for (float size : {4.0f, 1.0f, 2.0f}) {
        box.SetSize({size, size, size});
        tw.Frames(1);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20)) << size;
        EXPECT_NEAR(hit.point.y, size / 2, 1e-4f) << size;
    }
}

}  // namespace
