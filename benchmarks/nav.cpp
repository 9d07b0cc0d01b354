// Path queries across a 100 x 100 m level with a grid of obstacles.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Component.h"
#include "engine/core/StaticGeometry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWalkable.h"

namespace {

using engine::Vec3;

/// An axis-aligned box of static geometry.
class BenchBox : public engine::Component, public engine::StaticGeometry {
public:
    Vec3 size{1, 1, 1};
    bool IsStaticGeometry() const override { return true; }
    // Each face is built around the origin from half extents and split into two triangles. The
    // corners go through the object's transform only as they are appended, so the output is world
    // space, three points per triangle and 36 per box.
    void AppendWorldTriangles(std::vector<Vec3>& out) const override {
        const Vec3 h = size * 0.5f;
        const Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        for (const Vec3& n : normals) {
            // The first tangent must not be parallel to the normal, or the cross product below
            // would be zero. The top and bottom faces therefore use X and the four sides use Y.
            Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            Vec3 v = glm::cross(n, u);
            Vec3 c = n * h, du = u * h, dv = v * h;
            Vec3 q[4] = {c - du - dv, c + du - dv, c + du + dv, c - du + dv};
            for (int t = 0; t < 2; ++t) {
                // Both triangles share corner 0: t = 0 takes corners 0, 1, 2 and t = 1 takes 0, 2,
                // 3.
                Vec3 a = q[0], b = q[1 + t], d = q[2 + t];
                // Keeps the winding such that the cross product of the edges points out of the
                // box.
                if (glm::dot(glm::cross(b - a, d - a), n) < 0) std::swap(b, d);
                for (const Vec3& p : {a, b, d}) out.push_back(transform().TransformPoint(p));
            }
        }
    }
};

// The position is the box's middle: the ground, 1 m thick and centred at y = -0.5, has its top at
// y = 0, where the queries start and end.
engine::SceneObject& AddBox(engine::World& world, const char* name, Vec3 center, Vec3 size) {
    engine::SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(center);
    o.AddComponent<BenchBox>().size = size;
    return o;
}

/// The level: 100 x 100 m of ground, walls in a staggered grid and scattered
/// pillars, so paths turn several times.
void BuildLevel(engine::World& world) {
    AddBox(world, "Ground", {0, -0.5f, 0}, {100, 1, 100}).AddComponent<engine::NavMeshWalkable>();
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 4; ++col) {
            // Walls are 14 m wide and 24 m apart, which leaves gaps of 10 m. Odd rows shift by 12
            // m, so a wall at x = -23 stands behind the gap from -28 to -18.
            float z = -42 + row * 12.0f;
            float x = -35 + col * 24.0f + (row % 2) * 12.0f;
            AddBox(world, "Wall", {x, 1, z}, {14, 2, 0.5f});
        }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-48, 48);
    for (int i = 0; i < 60; ++i) AddBox(world, "Pillar", {pos(rng), 1, pos(rng)}, {1, 2, 1});
}

void BM_NavPath1000(benchmark::State& state) {
    engine::WorldOptions options;
    options.seed = 1;
    engine::World world(options);
    BuildLevel(world);
    auto& nav = world.System<engine::NavMeshSystem>();
    if (!nav.Build()) {
        state.SkipWithError(nav.lastError().c_str());
        return;
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-47, 47);
    std::vector<std::pair<Vec3, Vec3>> queries(1000);
    for (auto& q : queries) q = {{pos(rng), 0, pos(rng)}, {pos(rng), 0, pos(rng)}};

    engine::NavMeshPath path;
    int found = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports one pass of 1,000 queries and does not grow
        // with the iterations.
        found = 0;
        for (const auto& [from, to] : queries)
            found += engine::NavMesh::CalculatePath(from, to, 1, path);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
    // The rate is inverted to give seconds per query: 10 passes in 2 s are 5,000 queries a second,
    // shown as 0.0002 s.
    state.counters["per_query"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * queries.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavPath1000)->Unit(benchmark::kMillisecond);

void BM_NavBuild100m(benchmark::State& state) {
    engine::WorldOptions options;
    options.seed = 1;
    engine::World world(options);
    BuildLevel(world);
    auto& nav = world.System<engine::NavMeshSystem>();
    // The level is made once, and each iteration builds again on the same world.
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
    state.counters["polygons"] = nav.polygonCount();
    state.counters["tiles"] = nav.tileCount();
}
BENCHMARK(BM_NavBuild100m)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
