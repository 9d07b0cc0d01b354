/*
 * Builds navigation meshes from box shapes and checks the paths and nearest points that queries
 * find on them. Tests place boxes with the fixture's helpers and call BuildOk, or load a scene
 * from JSON, which builds the mesh as part of loading. Queries go through the static NavMesh
 * functions, while nav reports build errors, the tile count and whether a mesh exists. Areas are
 * numbers on the surfaces but bits in a query's mask: area 0 is 1, area 1 is 2 and area 2 is 4.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshWalkable.h"
#include "tests/engine/navigation/TestBoxGeometry.h"
#include "tests/support/TestWorld.h"

using engine::NavMesh;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::NavMeshSystem;
using engine::NavMeshWalkable;
using engine::SceneObject;
using engine::Vec3;
using nav_test::TestBoxGeometry;

// Lets scene JSON name this component as a type, which the tests that load scenes rely on.
REGISTER_COMPONENT(TestBoxGeometry);

namespace {

// Gives each test its own world and helpers to furnish it. nav refers to a system of w, so w has
// to stay declared first.
class NavMeshTest : public ::testing::Test {
protected:
    testing_support::TestWorld w;
    NavMeshSystem& nav = w->System<NavMeshSystem>();

    /// A box whose top face is at `top`, spanning x0..x1 and z0..z1.
    SceneObject& Box(const std::string& name, float x0, float x1, float z0, float z1, float bottom,
                     float top, SceneObject* parent = nullptr) {
        // The transform sits at the middle of the box. Spans of -10..10 both ways with bottom -1
        // and top 0 give position (0, -0.5, 0) and size (20, 1, 20).
        SceneObject& o = w->CreateObject(name, parent);
        o.transform().SetPosition(Vec3((x0 + x1) / 2, (bottom + top) / 2, (z0 + z1) / 2));
        o.AddComponent<TestBoxGeometry>().size = Vec3(x1 - x0, top - bottom, z1 - z0);
        return o;
    }
    SceneObject& Floor(const std::string& name, float x0, float x1, float z0, float z1,
                       int area = 0, float top = 0) {
        // A slab 1 m thick below the walking height, marked walkable with the given area.
        SceneObject& o = Box(name, x0, x1, z0, z1, top - 1, top);
        o.AddComponent<NavMeshWalkable>().area = area;
        return o;
    }
    // Stands from y = 0 to 2 without a NavMeshWalkable marker, so by default it is an obstacle.
    SceneObject& Wall(const std::string& name, float x0, float x1, float z0, float z1) {
        return Box(name, x0, x1, z0, z1, 0, 2);
    }
    // ASSERT needs a function returning void. On failure it leaves this helper, and the test goes
    // on to its own checks.
    void BuildOk() { ASSERT_TRUE(nav.Build()) << nav.lastError(); }
};

// The edges count as outside, so a path that just touches an obstacle is not taken as crossing it.
bool InsideRect(const Vec3& p, float x0, float x1, float z0, float z1) {
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

/// Smallest horizontal distance between the corner polyline and a rectangle.
float ClearanceFrom(const NavMeshPath& path, float x0, float x1, float z0, float z1) {
    // Stays infinite for a path with fewer than two corners, so the caller checks the number of
    // corners first.
    float best = INFINITY;
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (int k = 0; k <= 200; ++k) {
            Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], k / 200.0f);
            // Gap along x, or 0 while p.x is within x0..x1: with -6..6, a point at 6.5 gives 0.5.
            // When both gaps are 0 the point is inside and the distance is 0.
            float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
            float dz = std::max({z0 - p.z, 0.0f, p.z - z1});
            best = std::min(best, std::sqrt(dx * dx + dz * dz));
        }
    return best;
}

/// True when some point of the corner polyline lies inside the rectangle.
bool PathCrosses(const NavMeshPath& path, float x0, float x1, float z0, float z1) {
    // Tries 101 evenly spaced points on each segment, ends included. A path with one corner or
    // none gives false.
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (int k = 0; k <= 100; ++k) {
            Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], k / 100.0f);
            if (InsideRect(p, x0, x1, z0, z1)) return true;
        }
    return false;
}

}  // namespace

// The 12 m wall blocks the straight line at x = 0, so the path needs at least one corner besides
// its two ends. Mask 1 allows area 0, which Floor assigns by default.
TEST_F(NavMeshTest, PathAroundWallHasCornersThatAvoidIt) {
    Floor("Floor", -10, 10, -10, 10);
    Wall("Wall", -6, 6, -0.2f, 0.2f);  // unmarked: an obstacle only
    BuildOk();

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, 0, 0.01f);
    EXPECT_NEAR(path.corners.front().z, -5, 0.01f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.01f);
    // The corners go round an end of the wall and keep most of the agent's
    // radius (0.5 m) from it; the mesh outline is simplified within a cell
    // or so.
    EXPECT_GT(ClearanceFrom(path, -6, 6, -0.2f, 0.2f), 0.35f);
    bool roundAnEnd = false;
    // The wall ends at x = -6 and 6, so a corner at 6.3 or beyond shows that the path passes an
    // end with some distance kept.
    for (const Vec3& c : path.corners) roundAnEnd |= std::abs(c.x) >= 6.3f;
    EXPECT_TRUE(roundAnEnd);
}

// With nothing in the way, a path is just its two ends. The start is given 0.3 m above the floor
// and comes back at the mesh's height, within 0.15 m.
TEST_F(NavMeshTest, OpenGroundGivesStartAndEndOnly) {
    Floor("Floor", -10, 10, -10, 10);
    BuildOk();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0.3f, -5}, {5, 0, 5}, NavMesh::AllAreas, path));
    ASSERT_EQ(path.corners.size(), 2u);
    // Both ends are moved onto the mesh.
    EXPECT_NEAR(path.corners[0].y, 0, 0.15f);
    EXPECT_NEAR(path.corners[1].x, 5, 0.01f);
    // The floor's mesh ends 0.6 m inside its edge; a point 0.9 m past that
    // edge is still near enough to reach.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 10.3f}, 1, path));
    // The mesh ends at 10 - 0.6 = 9.4, and the path stops there, 0.9 m short of the point asked
    // for.
    EXPECT_NEAR(path.corners.back().z, 9.4f, 0.25f);
}

// Separates two ways to fail. PathPartial means that both ends were found on the mesh but no way
// joins them; PathInvalid means that an end has no mesh of a permitted area near it, as with a NaN
// or an empty mask. CalculatePath returns false for both.
TEST_F(NavMeshTest, UnreachableDestinationsReportNotFound) {
    Floor("Floor", -10, 10, -10, 10);
    Floor("Island", 20, 26, -3, 3);
    // A closed room on the floor, its inside not walkable by anyone.
    Wall("RoomN", -8, -4, 4, 4.4f);
    // The four walls are 0.4 m thick and close off the inside at x -7.6..-4.4 and z 4.4..7.6.
    Wall("RoomS", -8, -4, 7.6f, 8);
    Wall("RoomW", -8, -7.6f, 4, 8);
    Wall("RoomE", -4.4f, -4, 4, 8);
    Floor("Strip", -10, 10, -10, -6, 1);  // area 1 wins where it overlaps the floor
    BuildOk();

    struct Case {
        const char* what;
        Vec3 from, to;
        int mask;
        NavMeshPathStatus status;
    };
    // The floor's mesh ends near z = 9.4, so 10.8 is 1.4 m away and refused, where 0.9 m was still
    // accepted in the test above. At z = -8.5 the ground is the strip of area 1, which mask 1
    // leaves out, and the nearest area 0 ground is at least 2.5 m off.
    const Case cases[] = {
        {"an island of its own", {0, 0, 0}, {23, 0, 0}, 1, NavMeshPathStatus::PathPartial},
        {"inside a closed room", {0, 0, 0}, {-6, 0, 6}, 1, NavMeshPathStatus::PathPartial},
        {"far off the mesh", {0, 0, 0}, {0, 0, 60}, 1, NavMeshPathStatus::PathInvalid},
        {"1.4 m past the mesh's edge", {0, 0, 0}, {0, 0, 10.8f}, 1, NavMeshPathStatus::PathInvalid},
        {"not a number", {0, 0, 0}, {NAN, 0, 0}, 1, NavMeshPathStatus::PathInvalid},
        {"high above the mesh", {0, 0, 0}, {0, 10, 0}, 1, NavMeshPathStatus::PathInvalid},
        {"an area the mask leaves out",
         {0, 0, 0},
         {0, 0, -8.5f},
         1,
         NavMeshPathStatus::PathInvalid},
        {"a start off the mesh", {0, 0, 60}, {0, 0, 0}, 1, NavMeshPathStatus::PathInvalid},
        {"an empty mask", {0, 0, 0}, {1, 0, 0}, 0, NavMeshPathStatus::PathInvalid},
    };
    // Shared by the cases, so each call has to replace the status left by the one before.
    NavMeshPath path;
    for (const Case& c : cases) {
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, c.mask, path)) << c.what;
        EXPECT_EQ(path.status, c.status) << c.what;
    }
    // A partial path still leads as close as the mesh goes, without entering the room.
    ASSERT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {-6, 0, 6}, 1, path));
    ASSERT_FALSE(path.corners.empty());
    // The rectangle is the room's inside, measured between the inner faces of its walls.
    EXPECT_FALSE(InsideRect(path.corners.back(), -7.6f, -4.4f, 4.4f, 7.6f));
    // The strip is reachable when its area is in the mask.
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, -8.5f}, 1 | 2, path));
}

// The road of area 2 cuts the ground from edge to edge, so the north side is reached just by
// crossing it. Mask 1 covers both ends but not the road between them; 1 | 4 adds the bit of area 2
// and joins them.
TEST_F(NavMeshTest, AreaMaskChoosesWhichAreasAPathCrosses) {
    Floor("South", -10, 10, -10, -1, 0);
    Floor("Road", -10, 10, -1, 1, 2);
    Floor("North", -10, 10, 1, 10, 0);
    BuildOk();
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, 1, path));
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, 1 | 4, path));
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));

    engine::NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({3, 0.5f, 0}, hit, 1, NavMesh::AllAreas));
    // hit.area is the area's number, 2, and not its mask bit, 4.
    EXPECT_EQ(hit.area, 2);
}

// The three walls run the full 20 m width, so one that counted would cut off z = 3.6. They drop
// out for different reasons: one is inactive, one is not static and one has a marker that says to
// ignore it. These flags are set before BuildOk so that the build takes them into account.
TEST_F(NavMeshTest, SurfacesTakePartOnlyWhenMarkedActiveAndStatic) {
    SceneObject& level = w->CreateObject("Level");
    level.AddComponent<NavMeshWalkable>();
    Box("Ground", -10, 10, -10, 4, -1, 0, &level);  // walkable through its parent
    SceneObject& pool = Box("Pool", -10, 10, 4, 10, -1, 0, &level);
    // The pool's own marker wins over the one on its parent; otherwise the pool would be walkable
    // like the ground.
    pool.AddComponent<NavMeshWalkable>().area = NavMeshWalkable::kNotWalkable;
    Wall("Inactive", -10, 10, -0.2f, 0.2f).SetActive(false);
    Wall("Moving", -10, 10, 1.8f, 2.2f).GetComponent<TestBoxGeometry>()->isStatic = false;
    Wall("Door", -10, 10, 2.8f, 3.2f).AddComponent<NavMeshWalkable>().ignore = true;
    BuildOk();

    NavMeshPath path;
    // z = 3.6 lies past the last wall, which ends at 3.2, and before the pool, which starts at 4.
    EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 3.6f}, 1, path))
        << "walls that do not count";
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 7}, 1, path))
        << "the pool is not walkable";
}

// Loads the same level with different agent settings and tries the same goals from one start, so a
// difference in the results comes from the settings alone.
TEST_F(NavMeshTest, AgentSettingsDecideWhatCanBeWalked) {
    struct Case {
        const char* what;
        const char* settings;
        // True when the goal past that feature can be reached. The 55 degree ramp has no column,
        // because it must fail in each case.
        bool gap, step, highStep, ramp;
    };
    // A 1.2 m gap between walls, a 0.3 m step onto a platform and a 0.6 m
    // one onto another, a 30 degree ramp and a 55 degree one.
    const Case cases[] = {
        {"defaults", "{}", false, true, false, true},
        {"thin agent", R"({"agentRadius": 0.2})", true, true, false, true},
        // Too little climb also turns a ramp into a stair of ledges: the
        // 30 degree one rises more than 0.2 m over two cells.
        {"low climb", R"({"agentClimb": 0.2})", false, false, false, false},
        {"high climb", R"({"agentClimb": 0.7})", false, true, true, true},
        {"shallow slope", R"({"agentSlope": 20})", false, true, false, false},
    };
    // The walls leave x -0.6..0.6 open: 1.2 m less twice the 0.5 m radius leaves 0.2 m for the
    // agent's centre, and a radius of 0.2 leaves 0.8 m. A ramp's upper end rises by half its 8 m
    // length times the sine of its angle: 4 x sin 30 = 2, the height of RampTop, and 4 x sin 55 =
    // 3.3, just above CliffTop at 3.2.
    for (const Case& c : cases) {
        // The settings go in as a JSON object, not as a quoted string; "{}" keeps the defaults.
        std::string scene = std::string(R"({"settings": {"navigation": )") + c.settings + R"(},
        "objects": [
          {"name": "Level", "components": [{"type": "NavMeshWalkable"}], "children": [
            {"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "TestBoxGeometry", "size": [60, 1, 20]}]},
            {"name": "WallA", "position": [-15.3, 1, -5],
             "components": [{"type": "TestBoxGeometry", "size": [29.4, 2, 0.4]}]},
            {"name": "WallB", "position": [15.3, 1, -5],
             "components": [{"type": "TestBoxGeometry", "size": [29.4, 2, 0.4]}]},
            {"name": "Step", "position": [-20, 0.15, 5],
             "components": [{"type": "TestBoxGeometry", "size": [6, 0.3, 6]}]},
            {"name": "HighStep", "position": [-12, 0.3, 5],
             "components": [{"type": "TestBoxGeometry", "size": [6, 0.6, 6]}]},
            {"name": "Ramp", "position": [5, 0, 0], "rotation": [-30, 0, 0],
             "components": [{"type": "TestBoxGeometry", "size": [4, 0.1, 8]}]},
            {"name": "RampTop", "position": [5, 1, 5.4],
             "components": [{"type": "TestBoxGeometry", "size": [4, 2, 4]}]},
            {"name": "Cliff", "position": [15, 0, 0], "rotation": [-55, 0, 0],
             "components": [{"type": "TestBoxGeometry", "size": [4, 0.1, 8]}]},
            {"name": "CliffTop", "position": [15, 1.6, 4.2],
             "components": [{"type": "TestBoxGeometry", "size": [4, 3.2, 4]}]}
          ]}
        ]})";
        // Loading builds the mesh with these settings and replaces the level of the case before.
        w->LoadSceneJson(scene, "scenes/Agent.json");
        NavMeshPath path;
        const Vec3 start(0, 0, 0);
        // The walls reach the ground's edges at x = -30 and 30, so the gap is the one way to z =
        // -8.
        EXPECT_EQ(NavMesh::CalculatePath(start, {0, 0, -8}, 1, path), c.gap) << c.what << ": gap";
        EXPECT_EQ(NavMesh::CalculatePath(start, {-20, 0.3f, 5}, 1, path), c.step)
            << c.what << ": step";
        EXPECT_EQ(NavMesh::CalculatePath(start, {-12, 0.6f, 5}, 1, path), c.highStep)
            << c.what << ": high step";
        // Platforms reached only over a 30 degree ramp and a 55 degree one.
        EXPECT_EQ(NavMesh::CalculatePath(start, {5, 2, 5.6f}, 1, path), c.ramp)
            << c.what << ": ramp";
        EXPECT_FALSE(NavMesh::CalculatePath(start, {15, 3.2f, 4.4f}, 1, path))
            << c.what << ": cliff";
    }
}

// Moves the ground from x = 0 to x = 50 between two loads. The first place must stop working when
// the second starts to, which shows that a load replaces the mesh and does not add to it.
TEST_F(NavMeshTest, SceneLoadRebuildsTheMesh) {
    auto scene = [](float x) {
        // to_string gives plain decimal text such as 50.000000, which is a valid JSON number.
        return R"({"objects": [{"name": "Ground", "position": [)" + std::to_string(x) +
               R"(, -0.5, 0], "components": [{"type": "TestBoxGeometry", "size": [10, 1, 10]},
                                             {"type": "NavMeshWalkable"}]}]})";
    };
    NavMeshPath path;
    w->LoadSceneJson(scene(0), "scenes/A.json");
    EXPECT_TRUE(NavMesh::CalculatePath({-2, 0, 0}, {2, 0, 0}, 1, path));
    EXPECT_FALSE(NavMesh::CalculatePath({48, 0, 0}, {52, 0, 0}, 1, path));

    w->LoadSceneJson(scene(50), "scenes/B.json");
    EXPECT_FALSE(NavMesh::CalculatePath({-2, 0, 0}, {2, 0, 0}, 1, path));
    EXPECT_TRUE(NavMesh::CalculatePath({48, 0, 0}, {52, 0, 0}, 1, path));

    w->LoadSceneJson(R"({"objects": []})", "scenes/Empty.json");
    // A scene without ground leaves no mesh, not even the one of the scene before.
    EXPECT_FALSE(nav.HasMesh());
    EXPECT_FALSE(NavMesh::CalculatePath({48, 0, 0}, {52, 0, 0}, 1, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    // path still held the corners of the last good query, so the failed one has to empty it.
    EXPECT_TRUE(path.corners.empty());
}

// A load that fails must throw a ContentError that names both the scene and the cause, and must
// leave no mesh behind.
TEST_F(NavMeshTest, BadSettingsAndFailedBuildsAreClearErrors) {
    struct Case {
        const char* what;
        std::string scene;
        // Text that has to occur in the message, such as the key or the object at fault.
        const char* mentions;
    };
    // AREA in capitals is a placeholder; the key "area" before it is not matched, because find
    // distinguishes case.
    const std::string ground =
        R"({"name": "Ground", "components": [{"type": "TestBoxGeometry", "size": [1000, 1, 1000]},
                                            {"type": "NavMeshWalkable", "area": AREA}]})";
    auto withArea = [&](const std::string& area) {
        // Works on a copy, so ground keeps its placeholder for the next call.
        std::string g = ground;
        g.replace(g.find("AREA"), 4, area);
        return g;
    };
    const Case cases[] = {
        {"negative radius", R"({"settings": {"navigation": {"agentRadius": -1}}, "objects": []})",
         "agentRadius"},
        {"unknown key", R"({"settings": {"navigation": {"agentWidth": 1}}, "objects": []})",
         "agentWidth"},
        {"not an object", R"({"settings": {"navigation": 3}, "objects": []})", "navigation"},
        {"area out of range", R"({"objects": [)" + withArea("16") + "]}", "/Ground"},
        {"too many tiles",
         R"({"settings": {"navigation": {"cellSize": 0.02, "tileSize": 16}}, "objects": [)" +
             withArea("0") + "]}",
         "tiles"},
    };
    for (const Case& c : cases) {
        try {
            w->LoadSceneJson(c.scene, "scenes/Bad.json");
            // Reached when the load did not throw; without it such a case could pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const engine::ContentError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("scenes/Bad.json"), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << c.what << ": " << m;
        }
        EXPECT_FALSE(nav.HasMesh()) << c.what;
    }
}

// The posts stand every 10 m and reach from z = -3 to 1.5, which leaves 1.5 m of floor beside
// them. A straight line at z = 0 would run through all seven, so the path has to weave past them
// while it goes from tile to tile.
TEST_F(NavMeshTest, PathsCrossTileBorders) {
    Floor("Floor", -40, 40, -3, 3);  // about seven tiles of 12.8 m
    for (int i = -3; i <= 3; ++i)
        Wall("Post" + std::to_string(i), i * 10.0f - 0.5f, i * 10.0f + 0.5f, -3, 1.5f);
    BuildOk();
    // 80 m / 12.8 m = 6.25, so the floor's length alone spans more than six tiles.
    EXPECT_GE(nav.tileCount(), 6);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-38, 0, 0}, {38, 0, 0}, 1, path));
    EXPECT_GE(path.corners.size(), 3u);
    for (int i = -3; i <= 3; ++i)
        EXPECT_FALSE(PathCrosses(path, i * 10.0f - 0.5f, i * 10.0f + 0.5f, -3, 1.5f))
            << "post " << i;
}

// A sample gives the nearest mesh point, its distance and its area number. A point 0.8 m above the
// floor is within the radius of 1, and one 3 m above is not.
TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointOnTheMesh) {
    Floor("Floor", -5, 5, -5, 5);
    BuildOk();
    engine::NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 0.8f, 2}, hit, 1, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 1, 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 0.15f);
    EXPECT_NEAR(hit.distance, 0.8f, 0.15f);
    EXPECT_EQ(hit.area, 0);
    EXPECT_FALSE(NavMesh::SamplePosition({1, 3, 2}, hit, 1, NavMesh::AllAreas));
    // The hit still held the result of the successful call, so the failed one has to reset it.
    EXPECT_FALSE(hit.hit);
    // Mask 2 allows area 1 alone, and this floor is area 0.
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0.5f, 2}, hit, 1, 2)) << "area 0 left out";
}
