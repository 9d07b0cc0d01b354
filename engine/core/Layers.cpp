/*
 * Maps layer numbers to names and back through one fixed table, and builds bit masks from names.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
// Slots 16 to 31 have no initialiser and become empty views, so they read as unnamed.
constexpr std::array<std::string_view, 32> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Limbs", "UI", "", "",
    "Player",  "Creature",      "Interactive",    "", "",      "",   "", ""};
}  // namespace

std::string_view LayerName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return kNames[layer];
}

int LayerFromName(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (kNames[i] == name) return i;
    return -1;
}

uint32_t LayerMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names)
        if (int l = LayerFromName(n); l >= 0) m |= 1u << l;
    return m;
}

}  // namespace engine
