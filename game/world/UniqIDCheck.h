#pragma once
// UniqIDCheck: refuses a scene in which two inventories, or two interactive
// objects, share one UniqID. The save file matches them by that id alone, so
// such a pair would come back from a save with both holding the first one's
// record and the other's items gone.

#include <string>

#include "engine/core/WorldSystem.h"

namespace game {

class UniqIDCheck : public engine::WorldSystem {
public:
    using engine::WorldSystem::WorldSystem;
    void CheckScene(const engine::Scene& scene, const std::string& fileName) override;
};

}  // namespace game
