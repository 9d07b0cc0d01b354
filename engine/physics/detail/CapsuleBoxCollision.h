#pragma once
// Contacts between capsules and boxes worked out directly instead of by
// Bullet's general convex search (GJK). A creature's capsule stands on the
// floor box and leans on obstacle boxes every step, and the general search
// was the single largest cost of a crowd.

class btCollisionDispatcher;
class btVector3;

namespace engine::physics_detail {

/// Makes `dispatcher` use the direct capsule-box contacts for both orders of
/// the pair. The dispatcher must use the default collision configuration's
/// algorithm pool (the new algorithm is smaller than its elements).
void RegisterCapsuleBoxCollision(btCollisionDispatcher& dispatcher);

/// The parameter t in [0, 1] of the point of segment a + t * d nearest to the
/// box of half extents `half` centred at the origin, and the squared distance
/// from that point to the box (0 when the segment enters it). Box-local.
float SegmentBoxNearest(const btVector3& a, const btVector3& d, const btVector3& half, float& t);

}  // namespace engine::physics_detail
