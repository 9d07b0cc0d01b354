#pragma once
// The navigation mesh of a world and its path queries.
//
// How to use it:
//   1. Give the level static geometry (static colliders implement
//      StaticGeometry) and put a NavMeshWalkable on the objects, or on a
//      parent of the objects, whose surfaces creatures may walk on.
//   2. Optionally tune the agent in the scene settings:
//        "settings": {"navigation": {"agentRadius": 0.5, "agentHeight": 2,
//                     "agentClimb": 0.4, "agentSlope": 45}}
//      (every key is listed in NavMeshSettings; all are optional).
//   3. Loading the scene builds the mesh (after every OnLoad / OnEnable,
//      before any OnStart). Code that builds a level by hand calls
//      world.System<NavMeshSystem>().Build().
//   4. Query it from game code with the static facade:
//        NavMeshPath path;                       // keep it; it is reused
//        if (NavMesh::CalculatePath(from, to, 1, path)) Steer(path.corners[1]);
//
// A path is found only when it reaches the polygon under `to`; a point that
// cannot be reached (another island, inside a closed room, far off the mesh)
// reports not found. Queries do not allocate once the caller's path has
// grown to its length.

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  ///< the corners lead to the destination
    PathPartial,   ///< the destination cannot be reached; corners lead as close as the mesh goes
    PathInvalid,   ///< no path: no mesh, or start or destination not near it
};

/// The result of a path query. Owned by the caller and reused between
/// queries, so a query that fits the reserved room does not allocate.
struct NavMeshPath {
    static constexpr size_t kReservedCorners = 64;
    NavMeshPath() { corners.reserve(kReservedCorners); }
    // A copy (a component copied from its template) keeps the reserved room:
    // a vector's own copy is only as large as its contents.
    NavMeshPath(const NavMeshPath& o) : NavMeshPath() {
        corners = o.corners;
        status = o.status;
    }
    NavMeshPath& operator=(const NavMeshPath&) = default;
    NavMeshPath(NavMeshPath&&) = default;
    NavMeshPath& operator=(NavMeshPath&&) = default;
    /// World positions from the start (on the mesh) to the destination (on
    /// the mesh), at every turn of the straightened path.
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

/// The result of NavMesh::SamplePosition.
struct NavMeshHit {
    Vec3 position{0, 0, 0};     ///< nearest point on the mesh
    float distance = INFINITY;  ///< metres from the sampled position
    int area = -1;              ///< navigation area of the polygon found
    bool hit = false;
};

/// Build settings, read from the scene setting "navigation" (keys as the
/// member names). Lengths in metres, angles in degrees.
struct NavMeshSettings {
    float agentRadius = 0.5f;  ///< clearance kept from walls [Limit: >= 0]
    float agentHeight = 2.0f;  ///< clearance needed overhead [Limit: > 0]
    /// Highest step walked up [Limit: >= 0]. It also bounds slopes: the rise
    /// over two cells (2 x cellSize x tan(slope)) must stay within it.
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;  ///< steepest walkable slope [Limit: 0..89]
    float cellSize = 0.2f;     ///< horizontal voxel size [Limit: 0.02..agentRadius or more]
    float cellHeight = 0.1f;   ///< vertical voxel size [Limit: > 0]
    int tileSize = 64;         ///< tile edge in cells [Limit: 16..512]
    /// Travel cost per metre of each area (0..15) [Limit: >= 1].
    std::array<float, 16> areaCosts{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    /// Throws std::runtime_error naming the first value out of its limits.
    void Validate() const;
};

/// The world system that owns the navigation mesh. Game code uses the
/// NavMesh facade below.
class NavMeshSystem : public WorldSystem {
public:
    explicit NavMeshSystem(World& world);
    ~NavMeshSystem() override;

    /// Order of this system among the world's systems.
    static constexpr int kSystemOrder = 300;

    bool ReadSetting(const std::string& key, const nlohmann::json& value) override;
    void ResetSettings() override;
    /// Builds the mesh of the new scene; a failed build throws ContentError.
    void OnSceneBuilt() override;
    void OnSceneUnloaded() override;

    const NavMeshSettings& settings() const { return settings_; }
    /// Takes effect at the next Build. Throws std::runtime_error for bad values.
    void SetSettings(const NavMeshSettings& settings);

    /// Rebuilds the mesh from the current scene's static geometry. On failure
    /// the mesh is empty, the reason is in lastError() and in the log, and
    /// false is returned. A scene without walkable geometry builds an empty
    /// mesh successfully.
    bool Build();
    /// Drops the mesh; every query then reports not found.
    void Clear();
    const std::string& lastError() const { return lastError_; }
    /// True when the mesh has at least one polygon.
    bool HasMesh() const;
    int polygonCount() const;
    int tileCount() const;

    /// Path from `from` to `to` over the areas in `areaMask` (bit n admits
    /// area n; -1 admits all). Fills `path` and returns true when the path
    /// reaches the destination. Both points are first moved to the nearest
    /// point of the mesh, which must lie within 2 agent radii (plus a cell)
    /// sideways and one agent height up or down; otherwise there is no path.
    bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    /// Nearest point on the mesh within `maxDistance` metres of
    /// `sourcePosition` over the areas in `areaMask`.
    bool SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance,
                        int areaMask);

private:
    struct Mesh;
    bool Fail(std::string message);

    NavMeshSettings settings_;
    std::unique_ptr<Mesh> mesh_;
    std::string lastError_;
};

/// Static facade on the current world's navigation mesh.
struct NavMesh {
    static constexpr int AllAreas = -1;
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path);
    static bool SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);
};

}  // namespace engine
