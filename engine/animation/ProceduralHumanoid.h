#pragma once
// ProceduralHumanoid: builds our humanoid rig (HumanoidBuilder) below its
// object when it loads, so a scene or template assembles a character from
// data. List it first on the character's object: components loading after
// it find the bones in place. Bones the template already lists (with their
// colliders and joints) are kept and moved into the skeleton.
//
// Scene data: {"type": "ProceduralHumanoid", "height": 1.8, "build": 1,
//   "armLength": 1, "legLength": 1, "headSize": 1, "skinColor": [..],
//   "topColor": [..], "bottomColor": [..], "bodyMesh": true, "face": true}

#include "engine/animation/HumanoidBuilder.h"
#include "engine/core/Behaviour.h"

namespace engine {

template <class T>
class Fields;

class ProceduralHumanoid final : public Behaviour {
public:
    float height = 1.8f;
    float build = 1.0f;
    float armLength = 1.0f;
    float legLength = 1.0f;
    float headSize = 1.0f;
    Color skinColor = HumanoidShape{}.skinColor;
    Color topColor = HumanoidShape{}.topColor;
    Color bottomColor = HumanoidShape{}.bottomColor;
    bool bodyMesh = true;
    bool face = true;

    static void Describe(Fields<ProceduralHumanoid>& f);
    void OnLoad() override;

    HumanoidShape shape() const;
    /// Builds the rig now (OnLoad does it once).
    void Build();
    bool built() const { return built_; }

private:
    bool built_ = false;
};

}  // namespace engine
