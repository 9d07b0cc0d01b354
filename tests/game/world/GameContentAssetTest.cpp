/*
 * Checks how the catalogue of templates and sprites is loaded from GameObjectsAsset.json.
 * Instance() loads it on first use and keeps it for the run, while instance() shows what is held
 * at the moment and may be empty. The first two tests use the game's own content; the others build
 * a world on a temporary folder, writing any files they need before Start(). A missing file gives
 * an empty catalogue, but a faulty one raises a ContentError that says where the problem is.
 */
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/world/inventory/GameContentAsset.h"
#include "tests/game/world/WorldTestKit.h"

using game::GameContentAsset;

namespace {

// The parent folder is made first because a stream does not create it. The temporary stream closes
// at the end of its statement, so the file is complete before a world reads it.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A world on a content folder of the test's own.
struct OwnContent {
    // Members are destroyed in reverse order, so the world goes before the two folders it uses.
    testing_support::TempDir content;
    testing_support::TempDir data;
    std::unique_ptr<engine::World> world;
    // Kept apart from construction so that a test can write its files first.
    void Start() {
        engine::WorldOptions o = testing_support::TestOptions(data.str());
        o.contentRoot = content.str();
        world = std::make_unique<engine::World>(o);
    }
};


}  // namespace

TEST(GameContentAsset, TheGamesAssetFillsEveryField) {
    testing_support::TestWorld w;
    GameContentAsset& a = GameContentAsset::Instance();
    // The field tables pair a name with a member pointer, so one loop can reach each field and
    // name it on failure.
    for (const auto& f : GameContentAsset::TemplateFields()) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(a.*f.member);
    }
    for (const auto& f : GameContentAsset::SpriteFields()) {
        SCOPED_TRACE(f.name);
        // This has to stop the test on a missing sprite, because the next lines dereference it.
        ASSERT_TRUE(a.*f.member);
        EXPECT_EQ((a.*f.member)->width, 64);
        // Four values per pixel make 64 * 64 * 4 = 16384.
        EXPECT_EQ((a.*f.member)->texture->pixels.size(), 64u * 64u * 4u);
    }
    // The counts are fixed here, so adding or removing a field means changing them too.
    EXPECT_EQ(GameContentAsset::TemplateFields().size(), 14u);
    EXPECT_EQ(GameContentAsset::SpriteFields().size(), 14u);
    EXPECT_EQ(a.gunTypePistolet->name(), "Pistol");
    EXPECT_EQ(std::string(GameContentAsset::name), "GameObjectsAsset");
    EXPECT_EQ(std::string(GameContentAsset::path), "Resources");
    EXPECT_EQ(std::string(GameContentAsset::extension), ".asset");
}

TEST(GameContentAsset, LoadsOncePerRunAndAnewForEachWorld) {
    const GameContentAsset* first = nullptr;
    {
        testing_support::TestWorld w;
        // Reading instance() does not load anything, so it is still empty before the first
        // Instance() call.
        EXPECT_FALSE(GameContentAsset::instance());
        first = &GameContentAsset::Instance();
        EXPECT_EQ(&GameContentAsset::Instance(), first);
        w->LoadSceneJson(R"({"objects": []})");
        EXPECT_EQ(&GameContentAsset::Instance(), first);  // survives scene loads
    }
    testing_support::TestWorld other;
    // Emptiness is checked, not a different address, since a new catalogue could be placed where
    // the old one was.
    EXPECT_FALSE(GameContentAsset::instance());
}

TEST(GameContentAsset, WithoutTheFileTheCatalogueIsEmpty) {
    OwnContent c;
    c.Start();
    GameContentAsset& a = GameContentAsset::Instance();
    for (const auto& f : GameContentAsset::TemplateFields()) EXPECT_FALSE(a.*f.member) << f.name;
    for (const auto& f : GameContentAsset::SpriteFields()) EXPECT_FALSE(a.*f.member) << f.name;
    // Asking for an icon with no catalogue file gives null instead of an error.
    EXPECT_EQ(game::Inventar::GetIcon(game::Inventar::GOTypes::Gun), nullptr);
}

TEST(GameContentAsset, ABadFileIsAContentErrorNamingTheField) {
    struct Case {
        const char* asset;
        const char* mentions;
    } cases[] = {
        {R"({"iconBomb": "nope"})", "GameObjectsAsset.json: iconBomb: sprites/nope.json"},
        {R"({"iconBomb": 3})", "GameObjectsAsset.json: iconBomb: expected a sprite name"},
        {R"({"monsterZombie": "templates/missing.json"})",
         "GameObjectsAsset.json: monsterZombie: templates/missing.json"},
        {R"({"monsterZombie": "../outside.json"})", "may not leave the content folder"},
        {R"({"iconSword": "iconBomb"})", "unknown field \"iconSword\""},
        {R"([1, 2])", "is a JSON object"},
        {R"({"iconBomb": )", "not valid JSON"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asset);
        OwnContent c;
        Write(c.content.path() / "GameObjectsAsset.json", k.asset);
        c.Start();
        try {
            GameContentAsset::Instance();
            // Reaching this line means the bad file was taken. The failure is recorded without
            // throwing, so the handler below does not see it.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            // Just a part of the message is compared, which leaves the wording around it free to
            // change.
            EXPECT_NE(std::string(e.what()).find(k.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(GameContentAsset, NamesOneSpriteOnceAndAllowsNull) {
    OwnContent c;
    Write(
        c.content.path() / "GameObjectsAsset.json",
        R"({"iconBattery": "dot", "iconGenerator": "dot", "iconBomb": null, "uiModalWindow": null})");
    Write(
        c.content.path() / "sprites/dot.json",
        R"({"size": [4, 4], "shapes": [{"shape": "rect", "at": [0, 0], "size": [4, 4], "color": "#ff0000"}]})");
    c.Start();
    GameContentAsset& a = GameContentAsset::Instance();
    ASSERT_TRUE(a.iconBattery);
    // Both fields give the same name and have to share one loaded sprite, not two equal copies.
    EXPECT_EQ(a.iconBattery, a.iconGenerator);
    EXPECT_EQ(a.iconBattery->name, "dot");
    // An explicit null is allowed and leaves the field empty, whereas a number in its place is an
    // error.
    EXPECT_FALSE(a.iconBomb);
    EXPECT_FALSE(a.uiModalWindow);
}
