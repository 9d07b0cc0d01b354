// Saving and loading a large slot: 1,000 inventories holding 5 kinds each
// and 1,000 interactive objects. Each game benchmark sits next to a bare
// pugixml program doing the same document work, so the cost of the slot
// layer itself (gathering, number forms, checks, the atomic replacement,
// applying to the scene) shows as the difference. Compare CPU times: the
// game's save also waits for the disk (fdatasync) before it replaces the
// slot, which the bare write does not.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "engine/core/World.h"
#include "game/progress/GameProgress.h"
#include "game/world/InteractiveObject.h"
#include "game/world/inventory/Inventar.h"

namespace fs = std::filesystem;
using game::Inventar;
using K = Inventar::GOTypes;

namespace {

constexpr int kInventories = 1000;
constexpr int kKinds = 5;
constexpr int kObjects = 1000;

// The same five kinds twice, as values for the scene and as names for the bare document. Both
// lists must keep the same order and length, since they are read by the same index.
const K kHeld[kKinds] = {K::Gun, K::Gun_Ammo, K::Silver_Key, K::Flat_Battery, K::Can_With_Fuel};
const char* const kHeldNames[kKinds] = {"Gun", "Gun_Ammo", "Silver_Key", "Flat_Battery",
                                        "Can_With_Fuel"};

// The name is fixed, so the slot benchmarks share one folder, and a later run overwrites the files
// of an earlier one.
fs::path BenchFolder() {
    fs::path p = fs::temp_directory_path() / "game-bench-progress";
    fs::create_directories(p);
    return p;
}

/// A world whose scene holds the large slot's inventories and objects.
struct SlotScene {
    engine::World world;

    // The world is built from Options before the constructor's body runs. Options is static
    // because it needs no finished object, and it creates the data folder on the way.
    SlotScene() : world(Options()) {
        engine::SceneObject& player = world.CreateObject("Player");
        player.SetTag("Player");
        player.transform().SetPosition(engine::Vec3(12.5f, 0.1f, -40.0f));
        for (int i = 0; i < kInventories; ++i) {
            auto& inv = world.CreateObject("Crate").AddComponent<Inventar>();
            inv._uniqID = i + 1;
            // Counts run from 1 to 90 and are never zero: inventory 13, kind 2 gives 1 + 93 % 90 =
            // 4. BuildBareDocument repeats this formula, the ids and the statuses, so a change
            // here must be made there too.
            for (int k = 0; k < kKinds; ++k) inv.AddObjects(kHeld[k], 1 + (i * 7 + k) % 90);
        }
        for (int i = 0; i < kObjects; ++i) {
            auto& o = world.CreateObject("Object").AddComponent<game::InteractiveObject>();
            o._uniqID = 5000 + i;
            o.SetStatus(i % 3);
        }
        world.StepFrame(0.02f);
    }
    static engine::WorldOptions Options() {
        engine::WorldOptions o;
        o.headless = true;
        o.dataDir = BenchFolder().string();
        return o;
    }
};

// std::to_chars writes no closing zero, so the length is passed along with the buffer. Sixteen
// characters hold any 32-bit int, the longest having 11 with its sign.
void AppendNumber(pugi::xml_node parent, const char* name, int v) {
    char buf[16];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(buf, end - buf);
}

/// The same document as the game's slot, built straight from numbers.
void BuildBareDocument(pugi::xml_document& doc) {
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("GameSavedInfo");
    root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema";
    // The player's place in SlotScene, which never turns the player; hence the zero angles below.
    const float pos[3] = {12.5f, 0.1f, -40.0f};
    const char* axes[3] = {"x", "y", "z"};
    pugi::xml_node p = root.append_child("_player_position");
    for (int a = 0; a < 3; ++a) p.append_child(axes[a]).text().set(pos[a]);
    pugi::xml_node e = root.append_child("_player_eulerAngles");
    for (int a = 0; a < 3; ++a) e.append_child(axes[a]).text().set(0.0f);
    pugi::xml_node ids = root.append_child("_inventaresIDs");
    for (int i = 0; i < kInventories; ++i) AppendNumber(ids, "int", i + 1);
    // Inventories are stored as three lists in step: the n-th list of types and the n-th list of
    // counts belong to the n-th id, and within them the k-th type goes with the k-th count.
    pugi::xml_node types = root.append_child("_inventarAllObjectsTypes");
    for (int i = 0; i < kInventories; ++i) {
        pugi::xml_node list = types.append_child("ArrayOfGOTypes");
        for (int k = 0; k < kKinds; ++k)
            list.append_child("GOTypes").append_child(pugi::node_pcdata).set_value(kHeldNames[k]);
    }
    pugi::xml_node counts = root.append_child("_inventarAllObjectsCounts");
    for (int i = 0; i < kInventories; ++i) {
        pugi::xml_node list = counts.append_child("ArrayOfInt");
        for (int k = 0; k < kKinds; ++k) AppendNumber(list, "int", 1 + (i * 7 + k) % 90);
    }
    pugi::xml_node oids = root.append_child("_interactivObjsIDs");
    for (int i = 0; i < kObjects; ++i) AppendNumber(oids, "int", 5000 + i);
    pugi::xml_node st = root.append_child("_interactivObjsStatuses");
    for (int i = 0; i < kObjects; ++i) AppendNumber(st, "int", i % 3);
}

void BM_SaveSlot_Game(benchmark::State& state) {
    SlotScene s;
    for (auto _ : state) game::GameProgress::SaveSlot(0);
    // The size is read after the loop, from the last file written. The scene does not change
    // between saves, so one size stands for every iteration.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(fs::file_size(game::GameProgress::SlotPath(0))));
}
BENCHMARK(BM_SaveSlot_Game)->Unit(benchmark::kMicrosecond);

void BM_SaveSlot_Pugixml(benchmark::State& state) {
    SlotScene s;  // the same heap and scene around it as the game's save
    fs::path path = BenchFolder() / "bare_slot";
    for (auto _ : state) {
        // The document is new in each iteration because the builder only appends; a reused one
        // would gain a second root. Building it is timed, as the counterpart of the game's
        // gathering.
        pugi::xml_document doc;
        BuildBareDocument(doc);
        doc.save_file(path.c_str(), "", pugi::format_raw | pugi::format_write_bom,
                      pugi::encoding_utf8);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_SaveSlot_Pugixml)->Unit(benchmark::kMicrosecond);

void BM_LoadSlot_Game(benchmark::State& state) {
    SlotScene s;
    // Loading needs a slot on disk. It is saved from the same scene, so the ids in it match the
    // objects it is applied to.
    game::GameProgress::SaveSlot(0);
    for (auto _ : state) game::GameProgress::LoadSlot(0);
}
BENCHMARK(BM_LoadSlot_Game)->Unit(benchmark::kMicrosecond);

void BM_LoadSlot_Pugixml(benchmark::State& state) {
    SlotScene s;
    // Writes its own file before timing, so it does not depend on the save benchmark having run
    // first.
    fs::path path = BenchFolder() / "bare_slot";
    {
        pugi::xml_document doc;
        BuildBareDocument(doc);
        doc.save_file(path.c_str(), "", pugi::format_raw | pugi::format_write_bom,
                      pugi::encoding_utf8);
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_file(path.c_str());
        // Read every value, as a loader would.
        int64_t sum = 0;
        for (pugi::xml_node part : doc.document_element().children())
            for (pugi::xml_node item : part.children()) {
                // Tells a nested list from a plain value. An item of the id list holds text, while
                // an ArrayOfInt holds further elements and needs one more level.
                if (item.first_child().type() == pugi::node_element) {
                    for (pugi::xml_node v : item.children())
                        sum += v.text().as_int() + *v.child_value();
                } else {
                    sum += item.text().as_int();
                }
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoadSlot_Pugixml)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
