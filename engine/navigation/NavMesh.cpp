/*
 * Turns a scene's static triangles into a tiled Detour navigation mesh and answers path and
 * nearest-point queries on it. Settings are validated before they are stored, and they affect the
 * mesh at the next Build(). OnSceneBuilt() runs Build() and turns a failure into a ContentError,
 * while OnSceneUnloaded() drops the mesh. The built mesh, its query object, its filter and its
 * result buffers live together in one Mesh, which queries change as they run, so two queries on
 * one system must not overlap. The NavMesh functions at the end forward to the system of the
 * current world.
 */
#include "engine/navigation/NavMesh.h"

// Building, in order:
//   1. Collect the world triangles of every static geometry on an active
//      object. The nearest NavMeshWalkable at or above the object gives its
//      area (or leaves it out); triangles steeper than the agent's slope, and
//      unmarked ones, are rasterised as obstacles only.
//   2. Cut the level's bounds into square tiles of `tileSize` cells, so a
//      big level never overflows a tile's 16-bit vertex indices.
//   3. Per tile: voxelise (with a border of agent radius + 3 cells so tiles
//      join cleanly), drop spans the agent cannot stand in, erode by the
//      agent radius, partition into regions, trace contours, build polygons
//      and their height detail, and add the tile to the Detour mesh.
//   4. Make one query object with fixed node and path buffers; every query
//      reuses them.

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/StaticGeometry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshWalkable.h"

namespace engine {

namespace {

// Size of the node pool for path searches. A search that runs out of nodes returns the best route
// found so far, which CalculatePath() then reports as partial.
constexpr int kMaxNodes = 4096;
// A route through more polygons than this is cut off, so its last polygon is not the goal's and
// the path counts as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr int kVertsPerPoly = 6;
// 32-bit polygon references leave 22 bits for tile and polygon indices.
constexpr int kRefIndexBits = 22;
// 14 bits allow 16384 tiles and leave 22 - 14 = 8 bits, or 256 polygons, for a tile of the largest
// grid.
constexpr int kMaxTileBits = 14;

/// Recast reports problems through its context; keep the errors for the
/// message of a failed build.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    std::string errors;

protected:
    // Joins several errors with "; " so that failTile() can put them all into one message.
    // Warnings and progress messages are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<size_t>(len));
    }
};

// These deleters let unique_ptr own Recast's objects, so an early return in the middle of a tile
// frees whatever was already allocated.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

/// The level's triangles, flat for Recast, with one area per triangle.
struct Geometry {
    // Vertices are not shared or indexed: triangle t starts at element t * 9.
    std::vector<float> verts;  // 9 floats a triangle
    // RC_NULL_AREA for an obstacle, otherwise the marker's area + 1, because 0 is already taken by
    // Recast.
    std::vector<unsigned char> areas;
    // Triangle t starts at element t * 4. Kept so that the tile loop can reject a triangle without
    // reading its vertices.
    std::vector<float> xzBounds;  // min x, max x, min z, max z a triangle
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    bool anyWalkable = false;
};

// False for NaN as well as for infinity. Queries check their points with this before handing them
// to Detour.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bit i of the mask selects area i, matching the flag 1 << i that Build() gives a polygon. A mask
// of -1 becomes 0xFFFF, which is all 16 areas.
unsigned short IncludeFlags(int areaMask) {
    return static_cast<unsigned short>(areaMask & 0xFFFF);
}

// Accepts whole numbers as well as fractions. Ranges are left to Validate(), and the key is used
// just for the error text.
float ReadFloat(const nlohmann::json& v, const std::string& key) {
    if (!v.is_number()) throw std::runtime_error("\"" + key + "\" must be a number");
    return v.get<float>();
}

}  // namespace

// ------------------------------------------------------------------ settings

void NavMeshSettings::Validate() const {
    // Throws at the first value that fails, so a caller sees one problem at a time.
    auto require = [](bool ok, const char* what) {
        if (!ok) throw std::runtime_error(what);
    };
    // Needed beside the range checks because infinity would pass a test such as agentRadius >= 0.
    auto finite = [](float v) { return std::isfinite(v); };
    require(finite(agentRadius) && agentRadius >= 0, "agentRadius must be 0 or more metres");
    require(finite(agentHeight) && agentHeight > 0, "agentHeight must be more than 0 metres");
    require(finite(agentClimb) && agentClimb >= 0, "agentClimb must be 0 or more metres");
    // Stopping at 89 keeps the cosine used in Build() above zero, at about 0.017. At 90 it would
    // be zero and vertical walls would pass as walkable.
    require(finite(agentSlope) && agentSlope >= 0 && agentSlope <= 89,
            "agentSlope must be 0..89 degrees");
    // Build() divides by both cell sizes, so the lower limits also keep those divisions and the
    // resulting grid counts bounded.
    require(finite(cellSize) && cellSize >= 0.02f && cellSize <= 10,
            "cellSize must be 0.02..10 metres");
    require(finite(cellHeight) && cellHeight >= 0.01f && cellHeight <= 10,
            "cellHeight must be 0.01..10 metres");
    require(tileSize >= 16 && tileSize <= 512, "tileSize must be 16..512 cells");
    // Detour's search estimates the remaining cost from straight-line distance. A cost below 1
    // would make that estimate too high, and the search could miss the cheapest route.
    for (float c : areaCosts) require(finite(c) && c >= 1, "areaCosts must each be 1 or more");
}

NavMeshSystem::NavMeshSystem(World& world) : WorldSystem(world) {}
NavMeshSystem::~NavMeshSystem() = default;

// Returns false for a key that belongs to someone else, and throws when the "navigation" value is
// wrong.
bool NavMeshSystem::ReadSetting(const std::string& key, const nlohmann::json& value) {
    if (key != "navigation") return false;
    if (!value.is_object()) throw std::runtime_error("expected an object of navigation settings");
    // Starts from the defaults and not from settings_, so a setting left out of the object goes
    // back to its default instead of keeping an earlier value.
    NavMeshSettings s;
    for (auto& [k, v] : value.items()) {
        if (k == "agentRadius")
            s.agentRadius = ReadFloat(v, k);
        else if (k == "agentHeight")
            s.agentHeight = ReadFloat(v, k);
        else if (k == "agentClimb")
            s.agentClimb = ReadFloat(v, k);
        else if (k == "agentSlope")
            s.agentSlope = ReadFloat(v, k);
        else if (k == "cellSize")
            s.cellSize = ReadFloat(v, k);
        else if (k == "cellHeight")
            s.cellHeight = ReadFloat(v, k);
        else if (k == "tileSize") {
            // Rejects 64.5 and also 64.0, since JSON stores both as floating point.
            if (!v.is_number_integer())
                throw std::runtime_error("\"tileSize\" must be a whole number");
            s.tileSize = v.get<int>();
        } else if (k == "areaCosts") {
            // A shorter list is allowed: the areas after its end keep their default cost.
            if (!v.is_array() || v.size() > s.areaCosts.size())
                throw std::runtime_error("\"areaCosts\" must be a list of at most 16 numbers");
            for (size_t i = 0; i < v.size(); ++i) s.areaCosts[i] = ReadFloat(v[i], k);
        } else {
            throw std::runtime_error("unknown navigation setting \"" + k + "\"");
        }
    }
    // settings_ is assigned after validation, so an exception here or in the loop leaves the
    // previous settings in force.
    s.Validate();
    settings_ = s;
    return true;
}

void NavMeshSystem::ResetSettings() {
    settings_ = NavMeshSettings{};
}

// An invalid argument throws before the assignment. A mesh already built keeps the sizes and area
// costs it was built with.
void NavMeshSystem::SetSettings(const NavMeshSettings& settings) {
    settings.Validate();
    settings_ = settings;
}

// ------------------------------------------------------------------ the mesh

struct NavMeshSystem::Mesh {
    // Mesh owns both pointers. They stay null until Build() fills them, and Detour's free
    // functions accept null, so a half-built Mesh can be destroyed.
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Area costs are set once in Build(), but the include flags are overwritten by each query, so
    // they must be set before the filter is used.
    dtQueryFilter filter;
    // Half sizes of the box in which a path's end points look for the mesh. Build() replaces these
    // values with ones based on the agent.
    float pathExtents[3] = {1, 2, 1};
    int polygons = 0;
    int tiles = 0;
    // Query buffers, reused by every query.
    dtPolyRef polys[kMaxPathPolys];
    // Corners packed as x, y, z.
    float straight[kMaxCorners * 3];

    // The query goes first because it holds a pointer to the mesh.
    ~Mesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

// Returns false so that a failing step can write "return Fail(...)". Dropping mesh_ keeps a failed
// build from leaving anything to query.
bool NavMeshSystem::Fail(std::string message) {
    mesh_.reset();
    lastError_ = std::move(message);
    return false;
}

void NavMeshSystem::Clear() {
    mesh_.reset();
    lastError_.clear();
}

// A build can succeed with no polygons, for example when erosion removes every walkable surface,
// so an existing mesh_ alone is not enough.
bool NavMeshSystem::HasMesh() const {
    return mesh_ && mesh_->polygons > 0;
}
int NavMeshSystem::polygonCount() const {
    return mesh_ ? mesh_->polygons : 0;
}
int NavMeshSystem::tileCount() const {
    return mesh_ ? mesh_->tiles : 0;
}

// A scene without walkable surfaces passes, because Build() returns true for it.
void NavMeshSystem::OnSceneBuilt() {
    if (!Build())
        throw ContentError(world().scene().name() +
                           ": the navigation mesh cannot be built: " + lastError_);
}

void NavMeshSystem::OnSceneUnloaded() {
    Clear();
}

// Works on a local Mesh and moves it into mesh_ as the last step, so queries never see a partial
// one. The old mesh is cleared first and does not survive a failure. Returns true with mesh_ still
// null when nothing is walkable.
bool NavMeshSystem::Build() {
    Clear();
    const NavMeshSettings& s = settings_;
    // Cosine of the steepest walkable slope, compared below with the upward part of a triangle's
    // normal. At 45 degrees it is about 0.707.
    const float walkableCos = std::cos(s.agentSlope * math::kDeg2Rad);

    // 1. Geometry.
    Geometry geo;
    std::vector<Vec3> shape;
    std::string error;
    world().scene().ForEachObject([&](SceneObject& o) {
        // A return in this lambda ends the visit to one object, not the whole walk. Testing error
        // here makes the remaining visits do nothing, so the first error is the one reported.
        if (!error.empty() || !o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            const auto* g = dynamic_cast<const StaticGeometry*>(c.get());
            if (!g || !g->IsStaticGeometry()) continue;
            // AppendWorldTriangles() adds to the vector, so triangles of the previous component
            // must be removed first.
            shape.clear();
            g->AppendWorldTriangles(shape);
            if (shape.size() % 3 != 0) {
                error = o.path() + ": its geometry is not whole triangles";
                return;
            }
            const NavMeshWalkable* marker = nullptr;
            // Climbs from the object towards the root and stops at the first marker, so a marker
            // on a child overrides one on its parent.
            for (Transform* t = &o.transform(); t && !marker; t = t->parent())
                marker = t->sceneObject().GetComponent<NavMeshWalkable>();
            // An ignored object vanishes from the build and does not even block. An object with
            // area kNotWalkable, or with no marker, continues and becomes an obstacle.
            if (marker && marker->ignore) continue;
            int area = marker ? marker->area : NavMeshWalkable::kNotWalkable;
            // The range matters later: area + 1 must fit a Recast area, and 1 << area must fit
            // 16-bit polygon flags.
            if (area < NavMeshWalkable::kNotWalkable || area >= NavMeshWalkable::kMaxAreas) {
                error = o.path() + ": NavMeshWalkable area " + std::to_string(area) +
                        " is outside -1..15";
                return;
            }
            for (size_t i = 0; i < shape.size(); i += 3) {
                const Vec3 &a = shape[i], &b = shape[i + 1], &d = shape[i + 2];
                // Tested before anything is stored, since one bad vertex would spoil the bounds of
                // the whole level and with them the tile grid.
                for (const Vec3* v : {&a, &b, &d})
                    if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) {
                        error = o.path() + ": its geometry has a vertex that is not a number";
                        return;
                    }
                Vec3 n = glm::cross(b - a, d - a);
                float len = glm::length(n);
                // n is not normalised, so the cosine is scaled by its length instead of dividing.
                // With a 45 degree limit, a 30 degree slope has n.y = 0.866 * len and passes 0.707
                // * len. A triangle wound to face down has a negative n.y and fails, and one with
                // no area fails on len > 0. The small tolerance keeps rounding from rejecting a
                // slope exactly at the limit.
                bool walkable = area >= 0 && len > 0 && n.y >= walkableCos * len - 1e-6f;
                geo.areas.push_back(walkable ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA);
                geo.anyWalkable |= walkable;
                for (const Vec3* v : {&a, &b, &d}) {
                    geo.verts.push_back(v->x);
                    geo.verts.push_back(v->y);
                    geo.verts.push_back(v->z);
                }
                geo.xzBounds.push_back(std::min({a.x, b.x, d.x}));
                geo.xzBounds.push_back(std::max({a.x, b.x, d.x}));
                geo.xzBounds.push_back(std::min({a.z, b.z, d.z}));
                geo.xzBounds.push_back(std::max({a.z, b.z, d.z}));
            }
        }
    });
    if (!error.empty()) return Fail(error);
    // Nothing to walk on is a level without navigation, not an error.
    if (!geo.anyWalkable) return true;
    const int triangleCount = static_cast<int>(geo.areas.size());
    // rcCalcBounds() counts vertices, hence three per triangle. Obstacles are included, so they
    // widen the grid too.
    rcCalcBounds(geo.verts.data(), triangleCount * 3, geo.bmin, geo.bmax);

    // 2. Tiles.
    const float cs = s.cellSize;
    const float ch = s.cellHeight;
    int gridW = 0, gridH = 0;
    rcCalcGridSize(geo.bmin, geo.bmax, cs, &gridW, &gridH);
    const int ts = s.tileSize;
    // Rounds up so that a partly filled last tile is kept: 100 cells with tiles of 48 give (100 +
    // 47) / 48 = 3 tiles.
    const int tilesX = (gridW + ts - 1) / ts;
    const int tilesZ = (gridH + ts - 1) / ts;
    // Multiplied as 64-bit, because the product of two large int counts could overflow before the
    // limit is checked.
    const long long tileTotal = static_cast<long long>(tilesX) * tilesZ;
    // Bits needed to number the tiles: 9 tiles round up to 16, which takes 4 bits. Too many tiles
    // give 15, which triggers the failure below without narrowing the large total to unsigned.
    const int tileBits =
        tileTotal > (1ll << kMaxTileBits)
            ? kMaxTileBits + 1
            : static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tileTotal))));
    if (tileBits > kMaxTileBits)
        return Fail("the level needs " + std::to_string(tileTotal) +
                    " tiles, more than 16384; raise cellSize or tileSize");
    // The polygon index gets the bits the tiles leave, up to 16. With 4 tile bits that is min(16,
    // 18) = 16 bits, or 65536 polygons; with 14 tile bits it is 256.
    const int maxPolysPerTile = 1 << std::min(16, kRefIndexBits - tileBits);

    auto mesh = std::make_unique<Mesh>();
    mesh->nav = dtAllocNavMesh();
    if (!mesh->nav) return Fail("out of memory");
    dtNavMeshParams params{};
    // Tile (0, 0) starts at the level's minimum corner. The tile loop measures from the same
    // corner, and the two must agree for tiles to land in their places.
    dtVcopy(params.orig, geo.bmin);
    params.tileWidth = ts * cs;
    params.tileHeight = ts * cs;
    params.maxTiles = static_cast<int>(tileTotal);
    params.maxPolys = maxPolysPerTile;
    if (dtStatusFailed(mesh->nav->init(&params))) return Fail("the tile grid is too large");

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Lengths become whole cells, rounded against the agent: height and radius up, climb down.
    // With 0.25 m cells a height of 1.8 m is 7.2 and becomes 8, and a climb of 0.4 m is 1.6 and
    // becomes 1. Recast requires a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    // The small subtraction keeps a quotient that should be whole, but comes out slightly above
    // it, from costing another cell of radius.
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs - 1e-4f));
    // 12 metres expressed in cells, so 48 cells at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are in cells, so what they mean in square metres changes with cellSize.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = ts;
    // Erosion reaches walkableRadius cells inwards, so the border must be wider than that for its
    // false outer edge not to eat into the tile. A radius of 2 gives a border of 5, and a tile of
    // 64 cells becomes a field of 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6;
    cfg.detailSampleMaxError = ch;

    BuildContext ctx;
    std::vector<float> tileVerts;
    std::vector<unsigned char> tileAreas;
    // Adds the errors Recast has logged to the name of the step and the tile, then fails the build
    // as a whole.
    auto failTile = [&](int tx, int tz, const char* step) {
        std::string m = std::string(step) + " failed in tile (" + std::to_string(tx) + ", " +
                        std::to_string(tz) + ")";
        if (!ctx.errors.empty()) m += ": " + ctx.errors;
        return Fail(m);
    };

    // 3. Each tile.
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const float border = cfg.borderSize * cs;
            // With 64 cells of 0.25 m a tile is 16 m wide. Tile 1 covers 16 to 32 m from the
            // level's corner, and a border of 5 cells widens that to 14.75 to 33.25 m.
            cfg.bmin[0] = geo.bmin[0] + tx * ts * cs - border;
            cfg.bmin[1] = geo.bmin[1];
            cfg.bmin[2] = geo.bmin[2] + tz * ts * cs - border;
            cfg.bmax[0] = geo.bmin[0] + (tx + 1) * ts * cs + border;
            // The added height also gives a perfectly flat level, whose bounds have no thickness,
            // some vertical extent.
            cfg.bmax[1] = geo.bmax[1] + s.agentHeight;
            cfg.bmax[2] = geo.bmin[2] + (tz + 1) * ts * cs + border;

            tileVerts.clear();
            tileAreas.clear();
            bool tileWalkable = false;
            for (int t = 0; t < triangleCount; ++t) {
                const float* b = &geo.xzBounds[t * 4];
                // Compares bounding rectangles, so a triangle near a seam goes into several tiles.
                // Touching the edge counts as overlap.
                if (b[1] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] ||
                    b[2] > cfg.bmax[2])
                    continue;
                tileVerts.insert(tileVerts.end(), &geo.verts[t * 9], &geo.verts[t * 9] + 9);
                tileAreas.push_back(geo.areas[t]);
                tileWalkable |= geo.areas[t] != RC_NULL_AREA;
            }
            // Obstacles alone cannot produce polygons, so the costly steps are skipped and the
            // grid simply has no tile here.
            if (!tileWalkable) continue;

            std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
            if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin,
                                               cfg.bmax, cs, ch))
                return failTile(tx, tz, "making the height field");
            if (!rcRasterizeTriangles(&ctx, tileVerts.data(), tileAreas.data(),
                                      static_cast<int>(tileAreas.size()), *solid,
                                      cfg.walkableClimb))
                return failTile(tx, tz, "rasterising");
            // The order matters. The first filter makes low obstacles such as kerbs walkable when
            // the agent can climb them from a walkable span; the next two then remove ledges and
            // places with too little headroom, including among the spans just added.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

            std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
            if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb,
                                                   *solid, *chf))
                return failTile(tx, tz, "compacting the height field");
            // The compact field now holds what the later steps read, so the larger solid one is
            // released early to keep peak memory down.
            solid.reset();
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
                return failTile(tx, tz, "eroding by the agent radius");
            // rcBuildRegions() reads the distance field, so this has to come first.
            if (!rcBuildDistanceField(&ctx, *chf)) return failTile(tx, tz, "the distance field");
            if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
                return failTile(tx, tz, "partitioning into regions");

            std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
            if (!cset ||
                !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
                return failTile(tx, tz, "tracing contours");
            // Nothing left after filtering and erosion is a normal result for a tile, not a
            // failure.
            if (cset->nconts == 0) continue;

            std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
            if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
                return failTile(tx, tz, "building polygons");
            std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
            if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                                 cfg.detailSampleMaxError, *dmesh))
                return failTile(tx, tz, "building the height detail");
            if (pmesh->npolys == 0) continue;
            // A polygon index beyond this limit would not fit the bits reserved for it in a
            // reference.
            if (pmesh->npolys > maxPolysPerTile)
                return Fail("tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ") has " +
                            std::to_string(pmesh->npolys) + " polygons, more than " +
                            std::to_string(maxPolysPerTile) + "; raise cellSize or lower tileSize");

            // Recast areas are our areas + 1 (0 is Recast's "not walkable").
            for (int i = 0; i < pmesh->npolys; ++i) {
                // A marker area of 3 arrives as 4, returns to 3 and gets flag 8, which bit 3 of a
                // query's areaMask selects. Values outside 1..16 fall back to area 0, which keeps
                // the shift within 16 bits.
                int area = pmesh->areas[i] >= 1 && pmesh->areas[i] <= NavMeshWalkable::kMaxAreas
                               ? pmesh->areas[i] - 1
                               : 0;
                pmesh->areas[i] = static_cast<unsigned char>(area);
                pmesh->flags[i] = static_cast<unsigned short>(1u << area);
            }

            dtNavMeshCreateParams p{};
            p.verts = pmesh->verts;
            p.vertCount = pmesh->nverts;
            p.polys = pmesh->polys;
            p.polyAreas = pmesh->areas;
            p.polyFlags = pmesh->flags;
            p.polyCount = pmesh->npolys;
            p.nvp = pmesh->nvp;
            p.detailMeshes = dmesh->meshes;
            p.detailVerts = dmesh->verts;
            p.detailVertsCount = dmesh->nverts;
            p.detailTris = dmesh->tris;
            p.detailTriCount = dmesh->ntris;
            // These three are in metres, unlike the cell counts in cfg.
            p.walkableHeight = s.agentHeight;
            p.walkableRadius = s.agentRadius;
            p.walkableClimb = s.agentClimb;
            p.tileX = tx;
            // Detour calls the second grid axis y; here it runs along world z.
            p.tileY = tz;
            p.tileLayer = 0;
            // The polygon mesh's own bounds exclude the border, whereas cfg.bmin and cfg.bmax
            // include it.
            rcVcopy(p.bmin, pmesh->bmin);
            rcVcopy(p.bmax, pmesh->bmax);
            p.cs = cs;
            p.ch = ch;
            // The tree speeds up the box searches behind findNearestPoly().
            p.buildBvTree = true;
            unsigned char* data = nullptr;
            int dataSize = 0;
            if (!dtCreateNavMeshData(&p, &data, &dataSize))
                return failTile(tx, tz, "packing the tile");
            // With DT_TILE_FREE_DATA the mesh takes ownership of the data, but only if the call
            // succeeds. On failure it is still ours and is freed here.
            if (dtStatusFailed(mesh->nav->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return failTile(tx, tz, "adding the tile");
            }
            mesh->polygons += pmesh->npolys;
            ++mesh->tiles;
        }
    }

    // 4. Queries.
    mesh->query = dtAllocNavMeshQuery();
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->nav, kMaxNodes)))
        return Fail("out of memory for the path query");
    // Costs are copied into the filter, so changing the settings later does not affect this mesh.
    for (int i = 0; i < NavMeshWalkable::kMaxAreas; ++i)
        mesh->filter.setAreaCost(i, s.areaCosts[i]);
    // Erosion keeps the mesh about one agent radius from walls, so a point beside a wall lies off
    // it and needs some reach. A radius of 0.5 and cells of 0.25 give 1.25 m.
    const float side = 2 * s.agentRadius + cs;
    mesh->pathExtents[0] = side;
    mesh->pathExtents[1] = s.agentHeight;
    mesh->pathExtents[2] = side;
    mesh_ = std::move(mesh);
    return true;
}

// ------------------------------------------------------------------ queries

namespace {

/// The polygon and point of the mesh nearest to `p`, when that point lies
/// within the query box around `p`. Detour's nearest polygon only has to
/// overlap the box, so a point behind a thin wall could otherwise snap to its
/// far side and a path to it would count as found.
template <class M>
bool OnMesh(M& m, const float* p, dtPolyRef& ref, float* nearest) {
    ref = 0;
    // Finding no polygon is a success to Detour with a reference of 0, so both must be tested.
    if (dtStatusFailed(m.query->findNearestPoly(p, m.pathExtents, &m.filter, &ref, nearest)) ||
        !ref)
        return false;
    // Checks each axis separately, with a little room for rounding. With a reach of 1.25 m, a
    // nearest point 1.4 m away along x is refused. ref may be set even when the result is false.
    for (int i = 0; i < 3; ++i)
        if (std::abs(nearest[i] - p[i]) > m.pathExtents[i] + 1e-4f) return false;
    return true;
}

}  // namespace

// Returns true only when the goal is reached. A partial path also returns false, but its corners
// and status are filled in, so callers that accept one must look at path.status.
bool NavMeshSystem::CalculatePath(const Vec3& from, const Vec3& to, int areaMask,
                                  NavMeshPath& path) {
    path.ClearCorners();
    if (!mesh_ || !mesh_->query || !Finite(from) || !Finite(to)) return false;
    Mesh& m = *mesh_;
    // The filter still holds the mask of the previous query, so it is set before OnMesh() and
    // findPath() use it. A mask without any of the 16 area bits can match nothing.
    m.filter.setIncludeFlags(IncludeFlags(areaMask));
    if (m.filter.getIncludeFlags() == 0) return false;

    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    if (!OnMesh(m, start, startRef, startPos) || !OnMesh(m, end, endRef, endPos)) return false;

    int polyCount = 0;
    dtStatus status = m.query->findPath(startRef, endRef, startPos, endPos, &m.filter, m.polys,
                                        &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // When the goal cannot be reached, findPath() still succeeds and returns the route to the
    // polygon it judged closest to it, so comparing the last polygon is what tells the two cases
    // apart.
    const bool complete = m.polys[polyCount - 1] == endRef;
    float goal[3];
    // The straight path must end inside the polygons found, so a partial path aims for the point
    // of its last polygon closest to the requested end.
    if (complete)
        dtVcopy(goal, endPos);
    else if (dtStatusFailed(
                 m.query->closestPointOnPoly(m.polys[polyCount - 1], endPos, goal, nullptr)))
        return false;

    int cornerCount = 0;
    // Pulls the route tight through the polygons, giving the start, the turning points and the
    // goal. Option 0 adds no extra points where it merely crosses polygon edges.
    status = m.query->findStraightPath(startPos, goal, m.polys, polyCount, m.straight, nullptr,
                                       nullptr, &cornerCount, kMaxCorners, 0);
    if (dtStatusFailed(status) || cornerCount == 0) return false;
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]);
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return complete;
}

// Finds the mesh point nearest to a position within maxDistance. Any failure leaves hit in its
// default state, because it is reset before the checks.
bool NavMeshSystem::SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance,
                                   int areaMask) {
    hit = NavMeshHit{};
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative distances.
    if (!mesh_ || !mesh_->query || !(maxDistance > 0) || !Finite(sourcePosition)) return false;
    Mesh& m = *mesh_;
    m.filter.setIncludeFlags(IncludeFlags(areaMask));
    if (m.filter.getIncludeFlags() == 0) return false;
    const float center[3] = {sourcePosition.x, sourcePosition.y, sourcePosition.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(center, extents, &m.filter, &ref, nearest)) || !ref)
        return false;
    Vec3 p(nearest[0], nearest[1], nearest[2]);
    float d = glm::length(p - sourcePosition);
    // Detour searched a box, whose corners lie farther away than maxDistance. For a distance of 2,
    // a point offset by 1.5 in x and in z is inside the box but 2.12 away, and is rejected here.
    if (d > maxDistance) return false;
    // Polygons were stored with marker areas, so this is 0..15 and needs no shift back.
    unsigned char area = 0;
    m.nav->getPolyArea(ref, &area);
    hit.position = p;
    hit.distance = d;
    hit.area = area;
    hit.hit = true;
    return true;
}

// ------------------------------------------------------------------ facade

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    // Uses whichever world is current at the time of the call, so the result depends on that
    // world's mesh and settings.
    return World::Current().System<NavMeshSystem>().CalculatePath(from, to, areaMask, path);
}

bool NavMesh::SamplePosition(const Vec3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    return World::Current().System<NavMeshSystem>().SamplePosition(sourcePosition, hit, maxDistance,
                                                                   areaMask);
}

REGISTER_WORLD_SYSTEM(NavMeshSystem, NavMeshSystem::kSystemOrder);

}  // namespace engine
