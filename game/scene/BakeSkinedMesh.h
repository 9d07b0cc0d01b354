#pragma once
// BakeSkinedMesh: turns the posed skinned meshes at and below its object into
// static meshes with mesh colliders, once, at start, so props posed in the
// scene cost no skinning while the game runs.

#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class BakeSkinedMesh : public engine::Behaviour {
public:
    static void Describe(engine::Fields<BakeSkinedMesh>& f);

    void OnStart() override;

private:
    static void Bake(engine::SkinnedMeshRenderer& skin);
};

}  // namespace game
