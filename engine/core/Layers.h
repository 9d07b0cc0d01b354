#pragma once
// Layer numbers and names. 0 "Default" is the ground of creatures and feet,
// 2 "Ignore Raycast" is skipped by ray casts by default, 4 "Limbs" holds
// creature limbs.

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kLimbs = 4;
inline constexpr int kUI = 5;
inline constexpr uint32_t kAll = 0xFFFFFFFFu;
/// Every layer but "Ignore Raycast": the default mask of queries.
inline constexpr uint32_t kDefaultRaycast = kAll & ~(1u << kIgnoreRaycast);
}  // namespace layers

/// The layer's name, or "" for an unnamed layer.
std::string_view LayerName(int layer);
/// The layer with this name, or -1.
int LayerFromName(std::string_view name);
/// The mask holding the named layers (unknown names add nothing).
uint32_t LayerMask(std::initializer_list<std::string_view> names);

}  // namespace engine
