/*
 * Moves a label along its own up axis, fades its colour by age and destroys its object once
 * nothing of it shows, counting age from OnStart.
 */
#include "game/creatures/ScoreTextScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/Text.h"

namespace game {

REGISTER_COMPONENT(ScoreTextScript);

void ScoreTextScript::Describe(engine::Fields<ScoreTextScript>& f) { f.Field("fadeTime", &ScoreTextScript::fadeTime); }

void ScoreTextScript::OnStart() { startTime = engine::Time::Now(); }

void ScoreTextScript::OnFrame() {
    engine::Transform& t = transform();
    t.SetPosition(t.position() + t.up() * engine::Time::Delta());
    // With fadeTime 2, a label half a second old has alpha 1 - 0.5 / 2 = 0.75.
    const float alpha = 1 - (engine::Time::Now() - startTime) / fadeTime;
    if (auto* text = GetComponentInChildren<engine::Text>()) text->color = engine::Color{1, 1, 1, alpha};
    if (alpha <= 0) engine::Destroy(sceneObject());
}

}  // namespace game
