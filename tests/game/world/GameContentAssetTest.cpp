#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/world/inventory/GameContentAsset.h"
#include "game/world/inventory/SpriteArt.h"
#include "tests/game/world/WorldTestKit.h"

using game::GameContentAsset;
using game::SpriteArt;

namespace {

void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A world on a content folder of the test's own.
struct OwnContent {
    testing_support::TempDir content;
    testing_support::TempDir data;
    std::unique_ptr<engine::World> world;
    void Start() {
        engine::WorldOptions o = testing_support::TestOptions(data.str());
        o.contentRoot = content.str();
        world = std::make_unique<engine::World>(o);
    }
};

std::array<uint8_t, 4> PixelAt(const engine::Sprite& s, int x, int y) {
    const engine::SpriteTexture& t = *s.texture;
    const uint8_t* p = &t.pixels[(static_cast<size_t>(y + s.y) * t.width + x + s.x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(GameContentAsset, TheGamesAssetFillsEveryField) {
    testing_support::TestWorld w;
    GameContentAsset& a = GameContentAsset::Instance();
    for (const auto& f : GameContentAsset::TemplateFields()) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(a.*f.member);
    }
    for (const auto& f : GameContentAsset::SpriteFields()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(a.*f.member);
        EXPECT_EQ((a.*f.member)->width, 64);
        EXPECT_EQ((a.*f.member)->texture->pixels.size(), 64u * 64u * 4u);
    }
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
        EXPECT_FALSE(GameContentAsset::instance());
        first = &GameContentAsset::Instance();
        EXPECT_EQ(&GameContentAsset::Instance(), first);
        w->LoadSceneJson(R"({"objects": []})");
        EXPECT_EQ(&GameContentAsset::Instance(), first);  // survives scene loads
    }
    testing_support::TestWorld other;
    EXPECT_FALSE(GameContentAsset::instance());
}

TEST(GameContentAsset, WithoutTheFileTheCatalogueIsEmpty) {
    OwnContent c;
    c.Start();
    GameContentAsset& a = GameContentAsset::Instance();
    for (const auto& f : GameContentAsset::TemplateFields()) EXPECT_FALSE(a.*f.member) << f.name;
    for (const auto& f : GameContentAsset::SpriteFields()) EXPECT_FALSE(a.*f.member) << f.name;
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
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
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
    EXPECT_EQ(a.iconBattery, a.iconGenerator);
    EXPECT_EQ(a.iconBattery->name, "dot");
    EXPECT_FALSE(a.iconBomb);
    EXPECT_FALSE(a.uiModalWindow);
}

TEST(SpriteArt, PaintsShapesInOrderWithSmoothEdges) {
    testing_support::TestWorld w;
    auto art = nlohmann::json::parse(R"({"size": [16, 8], "shapes": [
        {"shape": "rect", "at": [0, 0], "size": [8, 8], "color": "#0000ff"},
        {"shape": "circle", "center": [4, 4], "radius": 2, "color": [1, 0, 0, 0.5]},
        {"shape": "line", "from": [10, 0], "to": [10, 8], "width": 2, "color": "#00ff00"},
        {"shape": "polygon", "points": [[12, 0], [16, 0], [16, 8]], "color": "#ffffff"},
        {"shape": "ring", "center": [4, 4], "radius": 30, "width": 1, "color": "#000000"}
    ]})");
    engine::SpriteRef s = SpriteArt::Draw(*w, art, "test", "test.json");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 16);
    EXPECT_EQ(s->height, 8);
    // Half-transparent red over blue in the circle's middle.
    auto mid = PixelAt(*s, 4, 4);
    EXPECT_NEAR(mid[0], 128, 2);
    EXPECT_NEAR(mid[2], 128, 2);
    EXPECT_EQ(mid[3], 255);
    EXPECT_EQ(PixelAt(*s, 0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(*s, 10, 4)[1], 255);  // the line
    EXPECT_EQ(PixelAt(*s, 8, 4)[3], 0);     // untouched stays clear
    EXPECT_EQ(PixelAt(*s, 15, 2),
              (std::array<uint8_t, 4>{255, 255, 255, 255}));  // inside the triangle
    EXPECT_EQ(PixelAt(*s, 12, 6)[3], 0);                      // outside it
    uint8_t edge = PixelAt(*s, 14, 4)[3];                     // on the diagonal: partly covered
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(SpriteArt, RefusesBadArtWithItsPlace) {
    testing_support::TestWorld w;
    struct Case {
        const char* art;
        const char* mentions;
    } cases[] = {
        {R"({"size": [0, 4]})", "whole pixels a side"},
        {R"({"size": [4000, 4]})", "whole pixels a side"},
        {R"({"size": [4.5, 4]})", "whole pixels a side"},
        {R"({"shapes": []})", "size"},
        {R"({"size": [4, 4], "shapes": [{"shape": "star"}]})",
         "shapes[0]: shape: unknown shape \"star\""},
        {R"({"size": [4, 4], "shapes": [{"shape": "circle", "center": [1, 1]}]})",
         "shapes[0]: needs \"radius\""},
        {R"({"size": [4, 4], "shapes": [{"shape": "rect", "at": [0, 0], "size": [1, 1], "colour": "#fff"}]})",
         "unknown shape key \"colour\""},
        {R"({"size": [4, 4], "shapes": [{"shape": "rect", "at": [0, 0], "size": [1, 1], "color": "red"}]})",
         "shapes[0]: color"},
        {R"({"size": [4, 4], "shapes": [{"shape": "polygon", "points": [[0, 0], [1, 1]]}]})",
         "at least 3 points"},
        {R"({"size": [4, 4], "layers": []})", "unknown sprite key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        try {
            SpriteArt::Draw(*w, nlohmann::json::parse(c.art), "bad", "sprites/bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("sprites/bad.json"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}
