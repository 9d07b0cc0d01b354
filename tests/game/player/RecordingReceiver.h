#pragma once
// A hit receiver that writes down every blow it takes, for the gun and kick
// tests.

#include <vector>

#include "game/creatures/IDamageble.h"

namespace player_test {

class RecordingReceiver : public game::IDamageble {
public:
    struct Blow {
        float vol;
        engine::Vec3 force;
    };
    std::vector<Blow> blows;
    void SetDamage(float vol, engine::Vec3 forceVector) override { blows.push_back({vol, forceVector}); }
    float Total() const {
        float sum = 0;
        for (const Blow& b : blows) sum += b.vol;
        return sum;
    }
};

}  // namespace player_test
