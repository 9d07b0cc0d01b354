#include "game/scene/BakeSkinedMesh.h"

#include <memory>

#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"

namespace game {

void BakeSkinedMesh::Describe(engine::Fields<BakeSkinedMesh>&) {}

void BakeSkinedMesh::OnStart() {
    for (engine::SkinnedMeshRenderer* skin : sceneObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        Bake(*skin);
}

void BakeSkinedMesh::Bake(engine::SkinnedMeshRenderer& skin) {
    auto mesh = std::make_shared<engine::Mesh>();
    skin.BakeMesh(*mesh);
    engine::SceneObject& o = skin.sceneObject();
    o.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    // Several materials come down to the first; the copy keeps the baked
    // prop's colour apart from the characters that still share it.
    if (auto first = skin.sharedMaterial()) renderer.SetSharedMaterial(std::make_shared<engine::Material>(*first));
    // The baked vertices carry the scale already.
    o.transform().SetLocalScale(engine::Vec3(1));
    o.AddComponent<engine::MeshCollider>().SetMesh(mesh->positions, mesh->indices);
    o.world().Destroy(skin);
}

REGISTER_COMPONENT(BakeSkinedMesh);

}  // namespace game
