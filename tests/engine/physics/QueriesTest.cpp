/*
 * Builds small scenes and checks which colliders the static Physics queries report, at what
 * distance and in what order. Each test owns its TestWorld, so no state passes from one test to
 * the next. Many scenes are queried straight after they are built or changed, with no frame run in
 * between, so the queries themselves must see the current transforms and settings. Expected
 * distances come from half sizes and radii: a 1 m box centred at z = 5 has its near face at 4.5.
 * Result variables such as hit and found are reused, so a check reads what the latest query above
 * it left there.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsQueries, RayFromInsideACapsuleHitsTheFloorNotTheCapsule) {
    testing_support::TestWorld w;
    SceneObject& floor = Floor(*w);
    SceneObject& player = w->CreateObject("Player");
    auto& rb = player.AddComponent<RigidBody>();
    // Without this the body would start to fall during the frame below, and the heights used for
    // the ray origins and distances would no longer hold.
    rb.SetUseGravity(false);
    Capsule(player, 0.25f, 1.2f, Vec3(0, 1.1f, 0));  // spans 0.5 .. 1.7 above the pivot
    w.Frames(1);
    RaycastHit hit;
    // The origin at y = 0.7 lies inside the capsule's 0.5 to 1.7 span. The ray must pass out
    // through the capsule's lower end unreported and go on to the floor at y = 0, which gives the
    // distance 0.7.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0.7f, 0), Vec3(0, -1, 0), hit, 5.0f));
    EXPECT_EQ(hit.collider->sceneObject().name(), floor.name());
    EXPECT_NEAR(hit.distance, 0.7f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_FALSE(hit.body);
    // From outside the same capsule is hit.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 5.0f));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Player");
    EXPECT_NEAR(hit.distance, 3.0f - 1.7f, 1e-4f);
    EXPECT_EQ(hit.body.get(), &rb);
}

// Four 1 m boxes are stacked along one downward ray, with tops at y = 4.5, 3.5, 2.5 and 0.5. The
// first name reported therefore tells which of the upper boxes the mask and the trigger flag
// filtered out.
TEST(PhysicsQueries, MasksSkipLayersAndTriggersAreHitByDefault) {
    testing_support::TestWorld w;
    SceneObject& onPlayer = Box(*w, "OnPlayerLayer", Vec3(0, 4, 0), Vec3(1));
    onPlayer.SetLayer(8);
    SceneObject& ignored = Box(*w, "IgnoreRaycast", Vec3(0, 3, 0), Vec3(1));
    ignored.SetLayer(layers::kIgnoreRaycast);
    SceneObject& trigger = Box(*w, "Trigger", Vec3(0, 2, 0), Vec3(1));
    trigger.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box(*w, "Solid", Vec3(0, 0, 0), Vec3(1));
    const Vec3 from(0, 10, 0), down(0, -1, 0);
    struct Case {
        uint32_t mask;
        bool triggers;
        // Name of the nearest box the ray may report, or null when it must hit nothing.
        const char* first;
    };
    // The Default mask leaves out layer 8 and the ignored layer, so the ray gets down to the
    // trigger, and with triggers off to the solid box below it. A mask of 0 matches no layer, so
    // nothing can be hit.
    const Case cases[] = {
        {layers::kDefaultRaycast, true, "OnPlayerLayer"},
        {LayerMask({"Default"}), true, "Trigger"},
        {LayerMask({"Default"}), false, "Solid"},
        {layers::kAll, true, "OnPlayerLayer"},
        {1u << layers::kIgnoreRaycast, true, "IgnoreRaycast"},
        {0, true, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast(from, down, hit, kInfinity, c.mask, c.triggers);
        if (!c.first) {
            EXPECT_FALSE(found);
            continue;
        }
        // A failed ASSERT leaves the test here, before the next line follows a collider pointer
        // that no hit has filled in.
        ASSERT_TRUE(found) << c.first;
        EXPECT_EQ(hit.collider->sceneObject().name(), c.first);
    }
    // The default mask skips layer 2 only.
    std::vector<RaycastHit> all;
    ASSERT_EQ(Physics::RaycastAll(from, down, all), 3);
    EXPECT_EQ(all[0].collider->sceneObject().name(), "OnPlayerLayer");
    EXPECT_EQ(all[1].collider->sceneObject().name(), "Trigger");
    EXPECT_EQ(all[2].collider->sceneObject().name(), "Solid");
    // From y = 10 down to the solid box's top at 0.5 is 9.5. It comes last because the hits are
    // sorted by distance.
    EXPECT_NEAR(all[2].distance, 9.5f, 1e-4f);
    // A span keeps the nearest ones.
    std::array<RaycastHit, 2> two;
    // Three colliders qualify but the span holds two, so the count returned is what was written,
    // not what was found. The farthest, Solid, is the one dropped.
    ASSERT_EQ(Physics::RaycastAll(from, down, std::span<RaycastHit>(two)), 2);
    EXPECT_EQ(two[1].collider->sceneObject().name(), "Trigger");
}

TEST(PhysicsQueries, RayLimitsAndBadInput) {
    testing_support::TestWorld w;
    Box(*w, "Wall", Vec3(0, 0, 5), Vec3(2, 2, 1));  // near face at z = 4.5
    const Vec3 o(0, 0, 0), fwd(0, 0, 1);
    EXPECT_FALSE(Physics::Raycast(o, fwd, 4.4f));
    EXPECT_TRUE(Physics::Raycast(o, fwd, 4.501f));
    EXPECT_TRUE(Physics::Raycast(o, fwd * 7.0f, 4.6f));  // direction length does not matter
    // A zero direction cannot be normalised. Like the negative length, the NaN origin and the
    // infinite direction below, it must give a plain miss.
    EXPECT_FALSE(Physics::Raycast(o, Vec3(0), 100.0f));
    EXPECT_FALSE(Physics::Raycast(o, fwd, -1.0f));
    EXPECT_FALSE(Physics::Raycast(Vec3(NAN, 0, 0), fwd, 10.0f));
    EXPECT_FALSE(Physics::Raycast(o, Vec3(0, 0, INFINITY), 10.0f));
    EXPECT_TRUE(Physics::Raycast(o, fwd));  // unlimited
    // Leaving a surface the ray starts on is not a hit; entering it is.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 4.5f), -fwd, 10.0f));
}

// The expected order differs from the order of creation: Zone is made before Crate but is reported
// after it, so the sorting by distance is really tested.
TEST(PhysicsQueries, OverlapSphereFindsTriggersAndSolidsNearestFirst) {
    testing_support::TestWorld w;
    SceneObject& zone = w->CreateObject("Zone");
    zone.transform().SetPosition(Vec3(0.8f, 0, 0));
    auto& zoneCollider = zone.AddComponent<SphereCollider>();
    zoneCollider.SetIsTrigger(true);
    Box(*w, "Crate", Vec3(0, 0, 0), Vec3(1));
    // Its near face is at z = 2.5, well outside the 0.9 m radius, so it must not appear in any
    // result.
    Box(*w, "Far", Vec3(0, 0, 3), Vec3(1));
    SceneObject& limb = w->CreateObject("Limb");
    limb.SetLayer(layers::kLimbs);
    limb.transform().SetPosition(Vec3(-1.1f, 0, 0));
    Capsule(limb, 0.3f, 1.0f);
    std::vector<Collider*> found;
    // Asserted rather than expected, because the three lines below index found up to 2.
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0), 0.9f, found), 3);
    EXPECT_EQ(found[0]->sceneObject().name(), "Crate");  // centre inside: distance 0
    EXPECT_EQ(found[1]->sceneObject().name(), "Zone");   // 0.3 from its surface
    EXPECT_EQ(found[2]->sceneObject().name(), "Limb");   // 0.8 from its surface
    // With triggers off, Zone drops out and the solid Crate and Limb remain.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.9f, found, layers::kAll, false), 2);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.9f, found, 1u << layers::kLimbs), 1);
    // Zone's surface is 0.3 away, just beyond 0.25, so only the crate around the centre is left.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.25f, found), 1);
    std::array<Collider*, 1> one{};
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.9f, std::span<Collider*>(one)), 1);
    EXPECT_EQ(one[0]->sceneObject().name(), "Crate");
}

TEST(PhysicsQueries, SphereCastAllIncludesWhatOverlapsItsStart) {
    testing_support::TestWorld w;
    // The near face is at x = 0.6 - 0.2 = 0.4, inside the 0.5 m sphere, so the cast begins in
    // contact with this box.
    Box(*w, "AtStart", Vec3(0.6f, 0, 0), Vec3(0.4f));
    Box(*w, "Ahead", Vec3(0, 0, 5), Vec3(1));
    Box(*w, "Beside", Vec3(2, 0, 5), Vec3(1));
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::SphereCastAll(Vec3(0), 0.5f, Vec3(0, 0, 1), hits, 10.0f), 2);
    EXPECT_EQ(hits[0].collider->sceneObject().name(), "AtStart");
    EXPECT_EQ(hits[0].distance, 0.0f);
    // A collider overlapped at the start has no point of impact along the sweep, so its normal is
    // the reversed cast direction and its distance is exactly 0.
    EXPECT_NEAR(glm::length(hits[0].normal - Vec3(0, 0, -1)), 0.0f, 1e-6f);
    EXPECT_EQ(hits[1].collider->sceneObject().name(), "Ahead");
    // The distance is how far the sphere's centre travels, face minus radius: 4.5 - 0.5 = 4. The
    // hit point lies on the box's face, hence z = 4.5.
    EXPECT_NEAR(hits[1].distance, 4.0f, 1e-4f);
    EXPECT_NEAR(hits[1].point.z, 4.5f, 1e-4f);
    // The single cast skips what it starts in and finds the next one.
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.5f, Vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ahead");
    // A wider sphere grazes the edge of the box beside: the rounded corner decides.
    ASSERT_EQ(Physics::SphereCastAll(Vec3(0, 0, 0), 1.6f, Vec3(0, 0, 1), hits, 10.0f), 3);
    EXPECT_EQ(hits[2].collider->sceneObject().name(), "Beside");
    // Edge at x = 1.5, z = 4.5: the centre at x = 0 is 1.5 away sideways, so it
    // touches when the remaining 0.5 ... sqrt(1.6^2 - 1.5^2) is covered along z.
    float along = std::sqrt(1.6f * 1.6f - 1.5f * 1.5f);
    // The root is about 0.557, so the hit comes at about 3.943. Ahead is touched at 4.5 - 1.6 =
    // 2.9, which is why Beside is third in the list.
    EXPECT_NEAR(hits[2].distance, 4.5f - along, 1e-3f);
}

TEST(PhysicsQueries, SphereCastAgainstSpheresAndCapsules) {
    testing_support::TestWorld w;
    SceneObject& ball = w->CreateObject("Ball");
    ball.transform().SetPosition(Vec3(0, 0, 10));
    ball.AddComponent<SphereCollider>().SetRadius(1.0f);
    SceneObject& post = w->CreateObject("Post");
    post.transform().SetPosition(Vec3(0, 0, 5));
    Capsule(post, 0.5f, 4.0f).SetDirection(0);  // lying along x
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.25f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Post");
    // The sphere stops when its centre is both radii away from the capsule's axis: 0.5 + 0.25 =
    // 0.75.
    EXPECT_NEAR(hit.distance, 5.0f - 0.75f, 1e-4f);
    // Taking the post out uncovers the ball behind it. No frame runs before the next cast, so the
    // query itself must notice the change.
    post.SetActive(false);
    ASSERT_TRUE(Physics::SphereCast(Vec3(0), 0.25f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ball");
    // Again both radii count, 1 + 0.25, while the hit point is on the ball's own surface at z = 10
    // - 1 = 9.
    EXPECT_NEAR(hit.distance, 10.0f - 1.25f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
}

TEST(PhysicsQueries, MeshCollidersAreHitOnTheirFrontFaces) {
    testing_support::TestWorld w;
    SceneObject& ramp = w->CreateObject("Ground");
    ramp.transform().SetLocalScale(Vec3(2, 1, 2));
    auto& mesh = ramp.AddComponent<MeshCollider>();
    // A 2 x 2 quad in the xz plane, facing up (clockwise seen from above).
    mesh.SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    // x = z = 1.5 is outside the unscaled quad, which ends at 1, but inside the scaled one, which
    // ends at 2. The hit therefore proves that the scale is applied, and the miss at x = 2.5 below
    // that it goes no further.
    ASSERT_TRUE(Physics::Raycast(Vec3(1.5f, 2, 1.5f), Vec3(0, -1, 0), hit));  // scaled to 4 x 4
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, -2, 0), Vec3(0, 1, 0)));  // back face
    EXPECT_FALSE(Physics::Raycast(Vec3(2.5f, 2, 0), Vec3(0, -1, 0)));
    std::vector<Collider*> found;
    // The centre is over the quad, so only its height matters: 0.3 is within the radius of 0.35,
    // and 0.4 on the next line is not.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(1.9f, 0.3f, 0), 0.35f, found), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(1.9f, 0.4f, 0), 0.35f, found), 0);
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 3, 0), 0.5f, Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // Broken triangles are dropped, not read out of bounds.
    SceneObject& broken = w->CreateObject("Broken");
    // Index 7 points past the two vertices, and the fourth index starts a triangle that is never
    // completed. Nothing usable remains, so the ray below must pass y = 5 and reach the ground.
    broken.AddComponent<MeshCollider>().SetMesh({{0, 5, 0}, {0, 5, 1}}, {0, 1, 7, 0});
    EXPECT_TRUE(Physics::Raycast(Vec3(0.5f, 9, 0.5f), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Ground");
}

TEST(PhysicsQueries, QueriesSeeMovesEnablesAndResizesAtOnce) {
    testing_support::TestWorld w;
    SceneObject& box = Box(*w, "Box", Vec3(0), Vec3(1));
    w.Frames(1);
    box.transform().SetPosition(Vec3(10, 0, 0));
    Physics::SyncTransforms();  // nothing needs it, and it changes nothing
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
    EXPECT_TRUE(Physics::Raycast(Vec3(10, 5, 0), Vec3(0, -1, 0)));
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vec3(10, 5, 0), Vec3(0, -1, 0)));
    box.GetComponent<BoxCollider>()->SetEnabled(true);
    // Enabling and resizing happen with no query in between, so the next ray must pick up both. A
    // 3 m box has its top at y = 1.5.
    box.GetComponent<BoxCollider>()->SetSize(Vec3(3));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(10, 5, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
}

TEST(PhysicsQueries, EveryQuerySeesAColliderMovedByItsTransformRightAway) {
    // Each set-up makes a 1 m box collider at the origin and returns the
    // transform to move so that the box ends up at (10, 0, 0).
    struct Case {
        const char* name;
        // The set-ups below spell out the Transform& return type because a lambda without it would
        // return a copy, and moving a copy would leave the scene untouched.
        std::function<Transform&(World&)> make;
    };
    const Case cases[] = {
        {"static collider", [](World& w) -> Transform& { return Box(w, "Box", Vec3(0), Vec3(1)).transform(); }},
        {"static collider under a moved parent",
         [](World& w) -> Transform& {
             SceneObject& holder = w.CreateObject("Holder");
             Box(w, "Box", Vec3(0), Vec3(1), &holder);
             return holder.transform();
         }},
        {"kinematic body",
         [](World& w) -> Transform& {
             SceneObject& o = Box(w, "Box", Vec3(0), Vec3(1));
             // A kinematic body is not moved by forces, so its transform alone decides where the
             // box is.
             o.AddComponent<RigidBody>().SetIsKinematic(true);
             return o.transform();
         }},
        {"child collider of a compound",
         [](World& w) -> Transform& {
             SceneObject& body = Box(w, "Body", Vec3(0, 0, -5), Vec3(0.5f));
             auto& rb = body.AddComponent<RigidBody>();
             // The frames run by the loop would otherwise let the body fall and carry the child
             // box away from the origin.
             rb.SetUseGravity(false);
             // The child's transform is returned, not the body's, so the move shifts one shape
             // within the compound while the body stays at z = -5.
             return Box(w, "Box", Vec3(0), Vec3(1), &body).transform();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld w;
        Transform& moved = c.make(*w);
        // These frames let physics take in the box at its old place, so the queries after the move
        // have a stale position to get wrong.
        w.Frames(2);
        // Moving by an offset shifts the box by 10 m whichever transform the set-up returned, its
        // own or its holder's.
        moved.SetPosition(moved.position() + Vec3(10, 0, 0));
        const Vec3 down(0, -1, 0);
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), down));
        ASSERT_TRUE(Physics::Raycast(Vec3(10, 5, 0), down, hit));
        EXPECT_EQ(hit.collider->sceneObject().name(), "Box");
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
        std::vector<RaycastHit> hits;
        EXPECT_EQ(Physics::RaycastAll(Vec3(10, 5, 0), down, hits), 1);
        EXPECT_EQ(Physics::RaycastAll(Vec3(0, 5, 0), down, hits), 0);
        std::vector<Collider*> found;
        EXPECT_EQ(Physics::OverlapSphere(Vec3(10, 0, 0), 0.1f, found), 1);
        EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.1f, found), 0);
        ASSERT_TRUE(Physics::SphereCast(Vec3(10, 5, 0), 0.2f, down, hit));
        // The box's top is at 0.5, so a ray travels 4.5 and a sphere of radius 0.2 stops 0.2
        // earlier, at 4.3.
        EXPECT_NEAR(hit.distance, 4.3f, 1e-3f);
        EXPECT_FALSE(Physics::SphereCast(Vec3(0, 5, 0), 0.2f, down, hit));
        EXPECT_EQ(Physics::SphereCastAll(Vec3(10, 5, 0), 0.2f, down, hits), 1);
        EXPECT_EQ(Physics::SphereCastAll(Vec3(0, 5, 0), 0.2f, down, hits), 0);
        // A move back is seen too, and the next step keeps what the queries synced.
        moved.SetPosition(moved.position() - Vec3(10, 0, 0));
        EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), down));
        w.Frames(1);
        EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), down));
        EXPECT_FALSE(Physics::Raycast(Vec3(10, 5, 0), down));
    }
}

TEST(PhysicsQueries, SphereCastsSkipAMeshTheyStartOnAndHitOneFromAfar) {
    testing_support::TestWorld w;
    SceneObject& ground = w->CreateObject("Ground");
    ground.transform().SetLocalScale(Vec3(4, 1, 4));
    ground.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
    // The scaled quad covers -4 to 4 in x and z at y = 0. In the first two rows the sphere's
    // centre is 0.2 above it with a larger radius, so it starts in contact whichever way it moves.
    // The next two stop at height minus radius, 5 - 0.3 = 4.7 and 3 - 0.5 = 2.5, and the last
    // moves away and meets nothing.
    const struct {
        Vec3 from;
        float radius;
        Vec3 dir;
        bool hit;        // SphereCast, which skips what it starts in
        float distance;  // of SphereCastAll's hit, 0 for one it starts in; < 0: none
    } cases[] = {{Vec3(1, 0.2f, 1), 0.3f, Vec3(0, -1, 0), false, 0},
                 {Vec3(3.5f, 0.2f, 3.5f), 0.25f, Vec3(0, 1, 0), false, 0},
                 {Vec3(1, 5, 1), 0.3f, Vec3(0, -1, 0), true, 4.7f},
                 {Vec3(2, 3, -2), 0.5f, Vec3(0, -1, 0), true, 2.5f},
                 {Vec3(1, 3, 1), 0.3f, Vec3(0, 1, 0), false, -1}};
    for (const auto& c : cases) {
        RaycastHit hit;
        ASSERT_EQ(Physics::SphereCast(c.from, c.radius, c.dir, hit, 10), c.hit) << c.from.y;
        if (c.hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.from.y;
        }
        const std::vector<RaycastHit> all = Physics::SphereCastAll(c.from, c.radius, c.dir, 10);
        // A distance of 0 still counts as one hit here, though SphereCast reports none for the
        // same row. Only a negative value means an empty list.
        ASSERT_EQ(all.size(), c.distance < 0 ? 0u : 1u) << c.from.y;
        if (!all.empty()) {
            EXPECT_NEAR(all[0].distance, c.distance, 1e-4f) << c.from.y;
        }
    }
    // An overlap reaches the mesh only within its radius.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0.49f, 0), 0.5f).size(), 1u);
    // The larger sphere reaches the plane by the same 1 cm as the one above. Raised to 1.6 it
    // stays 10 cm clear and must find nothing.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 1.49f, 0), 1.5f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 1.6f, 0), 1.5f).size(), 0u);
}
