// Physics query and step costs.
//
// One world: a floor, 1,000 boxes and 100 capsules (on kinematic bodies).
// Each iteration of the query benchmarks runs 10,000 queries, through our
// API (BM_*_Engine) and through Bullet's own calls on the very same Bullet
// world (BM_*_Bullet), so the difference is what our layer costs.
// BM_Step_100Ragdolls times one frame with one physics step of 100
// creatures whose 11 limbs each are kinematic trigger bodies following an
// animation (the limbs are turned a little before every step).

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/PhysicsWorldImpl.h"

using namespace engine;

namespace {

// Queries in one timed pass. It is also the length of the prepared input lists and the factor in
// SetItemsProcessed, so the reported items per second are single queries.
constexpr int kQueries = 10000;

// The world together with its query inputs. These are drawn beforehand, so random numbers cost no
// timed work and both sides of a comparison get the same rays and centres.
struct QueryScene {
    std::unique_ptr<World> world;
    std::vector<Vec3> origins, directions, centers;

    QueryScene() {
        world = std::make_unique<World>(WorldOptions{.contentRoot = "content", .dataDir = "", .headless = true, .seed = 1});
        World& w = *world;
        // One generator with a fixed seed feeds the scene first and the queries after it, so an
        // extra draw anywhere changes everything that follows.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> area(-50, 50), unit(0, 1);
        SceneObject& floor = w.CreateObject("Floor");
        floor.transform().SetPosition(Vec3(0, -0.5f, 0));
        // The top of the floor is at y = 0 and it reaches 60 m out, past the 50 m area of the
        // objects. A ray from 10 m up drifts at most 5 m along each axis on its way down, so it
        // still meets the floor.
        floor.AddComponent<BoxCollider>().SetSize(Vec3(120, 1, 120));
        for (int i = 0; i < 1000; ++i) {
            SceneObject& o = w.CreateObject("Box");
            o.transform().SetPosition(Vec3(area(rng), unit(rng) * 3, area(rng)));
            o.transform().SetEulerAngles(Vec3(0, unit(rng) * 360, 0));
            o.AddComponent<BoxCollider>().SetSize(Vec3(0.5f + unit(rng) * 1.5f));
        }
        for (int i = 0; i < 100; ++i) {
            SceneObject& o = w.CreateObject("Capsule");
            o.transform().SetPosition(Vec3(area(rng), 1, area(rng)));
            o.AddComponent<RigidBody>().SetIsKinematic(true);
            auto& c = o.AddComponent<CapsuleCollider>();
            c.SetRadius(0.3f);
            c.SetHeight(1.8f);
        }
        // The query benchmarks never step this world, so they all see the state these two frames
        // leave.
        w.StepFrames(2, 0.02f);
        for (int i = 0; i < kQueries; ++i) {
            origins.push_back(Vec3(area(rng), 10, area(rng)));
            // Y is fixed at -1, so the vector is never zero before it is normalised and points
            // down, at most about 35 degrees off the vertical. Such a ray covers the 10 m to the
            // floor in at most about 12.3 m, well within the 30 m limit.
            Vec3 d(unit(rng) - 0.5f, -1, unit(rng) - 0.5f);
            directions.push_back(glm::normalize(d));
            centers.push_back(Vec3(area(rng), unit(rng) * 2, area(rng)));
        }
    }
    PhysicsWorld::Impl& impl() { return world->System<PhysicsWorld>().impl(); }
};

// The scene is built on the first call and then shared by the four query benchmarks, which call
// this before their timed loops. The world is made current on each call because the Physics
// functions are given no world, and the ragdoll benchmark makes another one current.
QueryScene& Scene() {
    static QueryScene scene;
    scene.world->MakeCurrent();
    return scene;
}

void BM_Raycast_Engine(benchmark::State& state) {
    QueryScene& s = Scene();
    RaycastHit hit;
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kQueries; ++i)
            hits += Physics::Raycast(s.origins[i], s.directions[i], hit, 30.0f, layers::kAll, true);
        benchmark::DoNotOptimize(hits);
        // Overwritten in each iteration, so it shows the hits of one pass and can be held against
        // the count of the Bullet version.
        state.counters["hits"] = hits;
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_Raycast_Bullet(benchmark::State& state) {
    QueryScene& s = Scene();
    btDiscreteDynamicsWorld& bw = s.impl().dynamics;
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kQueries; ++i) {
            btVector3 from = physics_detail::ToBt(s.origins[i]);
            // Bullet takes two end points instead of a direction and a length. The directions have
            // length 1, so this is the same 30 m as in the engine's call.
            btVector3 to = physics_detail::ToBt(s.origins[i] + s.directions[i] * 30.0f);
            // The callback keeps the closest hit so far, so each ray needs a fresh one. A reused
            // one would carry the last ray's hit into the next.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            bw.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
        state.counters["hits"] = hits;
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_OverlapSphere_Engine(benchmark::State& state) {
    QueryScene& s = Scene();
    std::vector<Collider*> found;
    // Room for 64 results is set aside before timing, as for the Bullet version below.
    found.reserve(64);
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < kQueries; ++i) total += Physics::OverlapSphere(s.centers[i], 1.0f, found, layers::kAll);
        benchmark::DoNotOptimize(total);
        state.counters["found"] = total;
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_OverlapSphere_Bullet(benchmark::State& state) {
    QueryScene& s = Scene();
    btDiscreteDynamicsWorld& bw = s.impl().dynamics;
    btSphereShape sphere(1.0f);
    // The probe is never added to the world; it only lends its shape and place to each contact
    // test. It holds a pointer to the sphere, which must live as long as the probe is used.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    struct Collect : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*> found;
        // Bullet calls this for each contact it finds. Nothing filters repeats, so an object
        // reported with two contacts would count twice.
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* other, int, int) override {
            found.push_back(other->getCollisionObject());
            return 0;
        }
    } cb;
    cb.found.reserve(64);
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < kQueries; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), physics_detail::ToBt(s.centers[i])));
            // Without this the contacts of earlier centres would be counted again. Clearing keeps
            // the storage, so later queries can reuse it.
            cb.found.clear();
            bw.contactTest(&probe, cb);
            total += static_cast<int>(cb.found.size());
        }
        benchmark::DoNotOptimize(total);
        state.counters["found"] = total;
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// A hundred creatures of 11 limbs give 1,100 entries in the limb list. The pointers lead into
// objects of the world, so they must not be used after it is gone.
struct RagdollScene {
    std::unique_ptr<World> world;
    std::vector<Transform*> limbs;

    RagdollScene() {
        world = std::make_unique<World>(WorldOptions{.contentRoot = "content", .dataDir = "", .headless = true, .seed = 1});
        World& w = *world;
        SceneObject& floor = w.CreateObject("Floor");
        floor.transform().SetPosition(Vec3(0, -0.5f, 0));
        floor.AddComponent<BoxCollider>().SetSize(Vec3(200, 1, 200));
        for (int c = 0; c < 100; ++c) {
            // A ten by ten grid with 3 m between creatures: number 37 is column 7, row 3, and
            // stands at x = 6, z = -6.
            Vec3 at(float(c % 10) * 3 - 15, 0, float(c / 10) * 3 - 15);
            SceneObject& root = w.CreateObject("Creature");
            root.transform().SetPosition(at);
            // Hips, spine, head, two arms of two parts, two legs of two parts.
            const Vec3 offsets[11] = {{0, 1, 0},     {0, 1.3f, 0},   {0, 1.7f, 0},   {-0.3f, 1.4f, 0},
                                      {-0.6f, 1.4f, 0}, {0.3f, 1.4f, 0}, {0.6f, 1.4f, 0}, {-0.15f, 0.7f, 0},
                                      {-0.15f, 0.3f, 0}, {0.15f, 0.7f, 0}, {0.15f, 0.3f, 0}};
            // Indexes into the limbs made so far, with -1 for the creature's root. A parent must
            // come before its children: limb 4 hangs on 3, which hangs on 1.
            const int parents[11] = {-1, 0, 1, 1, 3, 1, 5, 0, 7, 0, 9};
            std::vector<SceneObject*> made;
            for (int i = 0; i < 11; ++i) {
                SceneObject* parent = parents[i] < 0 ? &root : made[parents[i]];
                SceneObject& limb = w.CreateObject("Limb", parent);
                limb.SetLayer(layers::kLimbs);
                // The offsets are measured from the creature's root, not from the parent limb, so
                // the creature's place is added whatever the depth.
                limb.transform().SetPosition(at + offsets[i]);
                auto& rb = limb.AddComponent<RigidBody>();
                rb.SetIsKinematic(true);
                auto& cap = limb.AddComponent<CapsuleCollider>();
                cap.SetRadius(0.08f);
                cap.SetHeight(0.35f);
                cap.SetIsTrigger(true);
                // The first limb gets no joint, since the root above it has no body to connect to.
                // The other ten use the body their parent was given in an earlier pass.
                if (parents[i] >= 0) {
                    auto& j = limb.AddComponent<CharacterJoint>();
                    j.connectedBody = made[parents[i]]->GetComponent<RigidBody>();
                    j.enableProjection = true;
                }
                made.push_back(&limb);
                limbs.push_back(&limb.transform());
            }
        }
        w.StepFrames(2, 0.02f);
    }
};

void BM_Step_100Ragdolls(benchmark::State& state) {
    // Static, because the library may call this function several times while it looks for an
    // iteration count, and the scene is built only once.
    static RagdollScene scene;
    scene.world->MakeCurrent();
    float angle = 0;
    for (auto _ : state) {
        angle += 1.0f;
        // The angle swings between -10 and 10, starting near 0.5 on the first frame. Each limb
        // gets it as a local rotation, so it adds up down the chain: the outer part of an arm is
        // turned by four of them. Setting the pose is part of the timed frame.
        Quat q = math::Euler(Vec3(std::sin(angle * 0.05f) * 10.0f, 0, 0));
        for (Transform* t : scene.limbs) t->SetLocalRotation(q);
        scene.world->StepFrame(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Raycast_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raycast_Bullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlapSphere_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlapSphere_Bullet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step_100Ragdolls)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
