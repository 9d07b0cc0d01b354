#include <gtest/gtest.h>

#include "game/world/inventory/Inventar.h"
#include "tests/game/world/WorldTestKit.h"

using namespace worldtest;

TEST_F(WorldTest, ScenesWhoseSaveIdentitiesClashAreRefused) {
    world().LoadSceneJson(R"({"objects": [{"name": "Running"}]})", "running.json");
    struct Case {
        const char* objects;
        const char* message;  // empty: the scene loads
    } cases[] = {
        // A save would give the second crate the first one's record: its
        // Silver_Key would be gone.
        {R"({"name": "Level", "children": [
                {"name": "Crate", "components": [{"type": "Inventar", "_uniqID": 100}]},
                {"name": "Crate2", "components": [{"type": "Inventar", "_uniqID": 100}]}]})",
         "level.json: /Level/Crate and /Level/Crate2 share the inventory _uniqID 100"},
        {R"({"name": "Save1", "components": [{"type": "SavePoint", "_uniqID": 4}]},
            {"name": "Door", "components": [{"type": "OpenDoor", "_uniqID": 4}]})",
         "level.json: /Save1 and /Door share the interactive object _uniqID 4"},
        // Switched-off parts are switched on for a save: they count too.
        {R"({"name": "A", "components": [{"type": "TakeObject", "_uniqID": -3}]},
            {"name": "Off", "active": false, "children": [
                {"name": "B", "components": [{"type": "TakeObject", "_uniqID": -3}]}]})",
         "level.json: /A and /Off/B share the interactive object _uniqID -3"},
        // Inventories and interactive objects are listed apart in the file.
        {R"({"name": "Crate", "components": [{"type": "Inventar", "_uniqID": 5},
                                             {"type": "SavePoint", "_uniqID": 5}]})",
         ""},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"objects": [)") + c.objects + "]}";
        try {
            world().LoadSceneJson(scene, "level.json");
            EXPECT_STREQ(c.message, "") << "loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(*c.message, 0) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(world().scene().Find("Running"), nullptr) << "the running scene stays";
        }
    }
}
