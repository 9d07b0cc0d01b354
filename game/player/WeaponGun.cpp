#include "game/player/WeaponGun.h"

#include "engine/data/Registry.h"
#include "game/player/HumWeaponContr.h"

namespace game {

void WeaponGun::Describe(engine::Fields<WeaponGun>& f) {
    f.Field("power", &WeaponGun::power);
    f.Field("audioPitch", &WeaponGun::audioPitch);
    f.Field("coneAngle", &WeaponGun::coneAngle);
    f.Field("interval", &WeaponGun::interval);
    f.Field("automatic", &WeaponGun::automatic);
    f.Field("humeral", &WeaponGun::humeral);
    f.Field("_ammoType", &WeaponGun::_ammoType);
}

HumWeaponContr* WeaponGun::HumWeapCtrl() const {
    return humWeapCtrl.get();
}

void WeaponGun::SetHumWeapCtrl(HumWeaponContr* value) {
    humWeapCtrl = value;
}

REGISTER_COMPONENT(WeaponGun);

}  // namespace game
