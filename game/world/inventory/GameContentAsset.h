#pragma once
// GameContentAsset: the game's read-only catalogue of templates (guns,
// effects, creatures, the modal window) and icons, loaded once a run from
// content/GameObjectsAsset.json:
//
//   {"gunTypePistolet": "templates/guns/Pistol.json",   a template file
//    "iconBomb": "iconBomb",                            a sprite by name
//    ...}
//
// A template field names a template file (World::Template); a sprite field
// names a sprite drawn from content/sprites/<name>.json (SpriteArt). A field
// left out, or null, stays none. Without the asset file the game runs with an
// empty catalogue; a file that is there but wrong is a content error.

#include <memory>
#include <span>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"

namespace engine {
class World;
}

namespace game {

class GameContentAsset {
public:
    static constexpr const char* path = "Resources";
    static constexpr const char* name = "GameObjectsAsset";
    static constexpr const char* extension = ".asset";
    /// The loaded catalogue of the running world; none until first use.
    static std::unique_ptr<GameContentAsset>& instance();

    engine::Ref<engine::SceneObject> gunTypePistolet;
    engine::Ref<engine::SceneObject> gunTypeAutomat;
    engine::Ref<engine::SceneObject> gunTypeShotgun;
    engine::Ref<engine::SceneObject> gunBulletType1;
    engine::Ref<engine::SceneObject> effectParticleTrasser;
    engine::Ref<engine::SceneObject> effectParticleSparks;
    engine::Ref<engine::SceneObject> effectParticleSparksGround;
    engine::Ref<engine::SceneObject> effectAudioPistolShoot;
    engine::Ref<engine::SceneObject> effectStaticFireFlash;
    engine::Ref<engine::SceneObject> effectDamagePointModel;
    engine::Ref<engine::SceneObject> effectOldParticleBloodSplash;
    engine::Ref<engine::SceneObject> monsterZombie;
    engine::Ref<engine::SceneObject> monsterCreature1;
    engine::Ref<engine::SceneObject> uiModalWindow;
    engine::SpriteRef iconActionOpenDoor;
    engine::SpriteRef iconGunPistol;
    engine::SpriteRef iconGunPistolAmmo;
    engine::SpriteRef iconGunRifle;
    engine::SpriteRef iconGunRifleAmmo;
    engine::SpriteRef iconGunShot;
    engine::SpriteRef iconGunShotAmmo;
    engine::SpriteRef iconSilverKey;
    engine::SpriteRef iconBomb;
    engine::SpriteRef iconDetonateBomb;
    engine::SpriteRef iconRadioStation;
    engine::SpriteRef iconBattery;
    engine::SpriteRef iconGenerator;
    engine::SpriteRef iconJerrycan;

    /// The current world's catalogue, loaded on first use; never none.
    static GameContentAsset& Instance();

    /// Reads content/GameObjectsAsset.json of `world`; the empty catalogue
    /// when the file does not exist. Throws engine::ContentError for a bad file.
    static std::unique_ptr<GameContentAsset> Load(engine::World& world);
    /// Reads a catalogue from JSON text (`file` names it in errors).
    static std::unique_ptr<GameContentAsset> Parse(engine::World& world, const std::string& text,
                                                   const std::string& file);

    // The fields by their data names, in declared order.
    struct TemplateField {
        const char* name;
        engine::Ref<engine::SceneObject> GameContentAsset::*member;
    };
    struct SpriteField {
        const char* name;
        engine::SpriteRef GameContentAsset::*member;
    };
    static std::span<const TemplateField> TemplateFields();
    static std::span<const SpriteField> SpriteFields();
};

}  // namespace game
