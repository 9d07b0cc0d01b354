/*
 * Fills a GameContentAsset from JSON through two tables that pair each data name with a pointer to
 * member. Instance() looks at the current world's slot and calls Load() when it is empty; Load()
 * hands the file's text to Parse(), which looks up each key in the tables and sets the field it
 * finds. The result stays in the world's run state, so later calls return the same object.
 */
#include "game/world/inventory/GameContentAsset.h"

#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/data/SceneReader.h"
#include "engine/ui/SpriteArt.h"

namespace game {

namespace {

// The catalogue belongs to the run: a new World loads its own.
struct AssetRunState {
    std::unique_ptr<GameContentAsset> instance;
};

using A = GameContentAsset;

// Parse() accepts only the names in this table and in kSprites. A field added to the class needs a
// row here too, or its key is refused as unknown.
constexpr A::TemplateField kTemplates[] = {
    {"gunTypePistolet", &A::gunTypePistolet},
    {"gunTypeAutomat", &A::gunTypeAutomat},
    {"gunTypeShotgun", &A::gunTypeShotgun},
    {"gunBulletType1", &A::gunBulletType1},
    {"effectParticleTrasser", &A::effectParticleTrasser},
    {"effectParticleSparks", &A::effectParticleSparks},
    {"effectParticleSparksGround", &A::effectParticleSparksGround},
    {"effectAudioPistolShoot", &A::effectAudioPistolShoot},
    {"effectStaticFireFlash", &A::effectStaticFireFlash},
    {"effectDamagePointModel", &A::effectDamagePointModel},
    {"effectOldParticleBloodSplash", &A::effectOldParticleBloodSplash},
    {"monsterZombie", &A::monsterZombie},
    {"monsterCreature1", &A::monsterCreature1},
    {"uiModalWindow", &A::uiModalWindow},
};

constexpr A::SpriteField kSprites[] = {
    {"iconActionOpenDoor", &A::iconActionOpenDoor},
    {"iconGunPistol", &A::iconGunPistol},
    {"iconGunPistolAmmo", &A::iconGunPistolAmmo},
    {"iconGunRifle", &A::iconGunRifle},
    {"iconGunRifleAmmo", &A::iconGunRifleAmmo},
    {"iconGunShot", &A::iconGunShot},
    {"iconGunShotAmmo", &A::iconGunShotAmmo},
    {"iconSilverKey", &A::iconSilverKey},
    {"iconBomb", &A::iconBomb},
    {"iconDetonateBomb", &A::iconDetonateBomb},
    {"iconRadioStation", &A::iconRadioStation},
    {"iconBattery", &A::iconBattery},
    {"iconGenerator", &A::iconGenerator},
    {"iconJerrycan", &A::iconJerrycan},
};

std::string AssetFile() { return std::string(GameContentAsset::name) + ".json"; }

}  // namespace

std::span<const A::TemplateField> GameContentAsset::TemplateFields() { return kTemplates; }
std::span<const A::SpriteField> GameContentAsset::SpriteFields() { return kSprites; }

std::unique_ptr<GameContentAsset>& GameContentAsset::instance() {
    return engine::World::Current().RunState<AssetRunState>().instance;
}

GameContentAsset& GameContentAsset::Instance() {
    // A reference to the run's own slot, so filling it here keeps the catalogue for later calls.
    // When Load() throws, the slot stays empty and the next call tries again.
    std::unique_ptr<GameContentAsset>& stored = instance();
    if (!stored) stored = Load(engine::World::Current());
    if (!stored) stored = std::make_unique<GameContentAsset>();
    return *stored;
}

std::unique_ptr<GameContentAsset> GameContentAsset::Load(engine::World& world) {
    const std::string file = AssetFile();
    std::filesystem::path p = engine::ResolveContentPath(world.options().contentRoot, file);
    // Given an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined also gives the empty catalogue.
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) return std::make_unique<GameContentAsset>();
    return Parse(world, engine::ReadContentFile(world.options().contentRoot, file), file);
}

std::unique_ptr<GameContentAsset> GameContentAsset::Parse(engine::World& world, const std::string& text,
                                                          const std::string& file) {
    nlohmann::json j = engine::SceneReader::Parse(text, file);
    // items() walks arrays as well, with the index as key; without this test a list would be
    // reported as an unknown field "0".
    if (!j.is_object()) throw engine::ContentError(file + ": the content asset is a JSON object");
    auto asset = std::make_unique<GameContentAsset>();
    std::map<std::string, engine::SpriteRef> drawn;  // one sprite per name, however often named
    for (auto& item : j.items()) {
        // Named, not bound: lambdas below capture them (clang 14 cannot
        // capture structured bindings).
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        const std::string where = file + ": " + key + ": ";
        auto expectName = [&](const char* what) {
            if (!value.is_string() && !value.is_null())
                throw engine::ContentError(where + "expected " + what + " or null");
        };
        // Set as soon as the name matches, before the value is looked at: a null field thus counts
        // as known, and a template name is not tried against the sprites.
        bool known = false;
        for (const TemplateField& f : kTemplates) {
            if (key != f.name) continue;
            known = true;
            expectName("a template file");
            if (value.is_null()) break;
            // Caught only to put the place in front: a failure here reads "GameObjectsAsset.json:
            // gunTypePistolet: " followed by the loader's own text.
            try {
                asset.get()->*f.member = &world.Template(value.get<std::string>());
            } catch (const engine::ContentError& e) {
                throw engine::ContentError(where + e.what());
            }
            break;
        }
        for (const SpriteField& f : kSprites) {
            if (known || key != f.name) continue;
            known = true;
            expectName("a sprite name");
            if (value.is_null()) break;
            const std::string spriteName = value.get<std::string>();
            // If two icon fields both name "iconBomb", the first loads it and stores it in
            // `drawn`; the second finds it there and shares the same SpriteRef.
            auto it = drawn.find(spriteName);
            if (it == drawn.end()) {
                try {
                    it = drawn.emplace(spriteName, engine::SpriteArt::Load(world, spriteName)).first;
                } catch (const engine::ContentError& e) {
                    throw engine::ContentError(where + e.what());
                }
            }
            asset.get()->*f.member = it->second;
            break;
        }
        // A misspelt key stops the load here instead of quietly leaving its field none.
        if (!known) throw engine::ContentError(file + ": unknown field \"" + key + "\"");
    }
    return asset;
}

}  // namespace game
