/*
 * Turns the component's public fields into a HumanoidShape and has HumanoidBuilder assemble the
 * rig on the owning object, at load or on a direct call to Build.
 */
#include "engine/animation/ProceduralHumanoid.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"

namespace engine {

REGISTER_COMPONENT(ProceduralHumanoid);

void ProceduralHumanoid::Describe(Fields<ProceduralHumanoid>& f) {
    f.Field("height", &ProceduralHumanoid::height);
    f.Field("build", &ProceduralHumanoid::build);
    f.Field("armLength", &ProceduralHumanoid::armLength);
    f.Field("legLength", &ProceduralHumanoid::legLength);
    f.Field("headSize", &ProceduralHumanoid::headSize);
    f.Field("skinColor", &ProceduralHumanoid::skinColor);
    f.Field("topColor", &ProceduralHumanoid::topColor);
    f.Field("bottomColor", &ProceduralHumanoid::bottomColor);
    f.Field("bodyMesh", &ProceduralHumanoid::bodyMesh);
    f.Field("face", &ProceduralHumanoid::face);
}

// The limits apply to the returned copy, so a height of 10 builds as 5 while the field still reads
// 10.
HumanoidShape ProceduralHumanoid::shape() const {
    HumanoidShape s;
    // Sizes are kept sensible: a zero or negative value would fold the rig.
    s.height = std::clamp(height, 0.3f, 5.0f);
    s.build = std::clamp(build, 0.2f, 4.0f);
    s.armLength = std::clamp(armLength, 0.3f, 3.0f);
    s.legLength = std::clamp(legLength, 0.3f, 3.0f);
    s.headSize = std::clamp(headSize, 0.3f, 3.0f);
    s.skinColor = skinColor;
    s.topColor = topColor;
    s.bottomColor = bottomColor;
    s.bodyMesh = bodyMesh;
    s.face = face;
    return s;
}

void ProceduralHumanoid::OnLoad() {
    // A rig already made by a direct Build call is not built again on load.
    if (!built_) Build();
}

void ProceduralHumanoid::Build() {
    // Build does not test built_ itself, so each call runs the builder again with the current
    // fields.
    HumanoidBuilder::Build(sceneObject(), shape());
    built_ = true;
}

}  // namespace engine
