/*
 * Works out world poses from local ones on demand, keeps the parent and child links, and records
 * moved transforms on a watcher's list. World-space setters convert their value through the parent
 * into a local one, store it and mark the subtree dirty. The next read recomputes the node,
 * bringing its ancestors up to date first. Dirty marking stops at a node that is already dirty and
 * flagged, so list handling and reparenting both depend on a pose being read before the next
 * change is marked.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// parent * local for two poses whose bottom rows are (0, 0, 0, 1), as every
// transform's are: the product's terms that row would multiply by zero are
// left out, and the sums run in the order of the full product.
inline Mat4 PoseProduct(const Mat4& parent, const Mat4& local) {
    Mat4 out;
    for (int c = 0; c < 3; ++c)
        out[c] = parent[0] * local[c][0] + parent[1] * local[c][1] + parent[2] * local[c][2];
    // The local translation has w = 1, so the parent's own translation is added unscaled; leaving
    // it out would place the child relative to the world origin.
    out[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
    return out;
}

}  // namespace

// Only the local pose is copied. Links, watcher and list slot keep their defaults, so the copy
// starts as an unwatched, dirty root and computes its world pose on first read.
Transform::Transform(const Transform& o)
    : Component(o),
      localRotation_(o.localRotation_),
      localPosition_(o.localPosition_),
      localScale_(o.localScale_) {}

Transform::~Transform() {
    if (watch_ && OnWatchList()) watch_->Drop(*this);
    // Children are owned by the scene, not by us: detach the links both ways
    // so neither side points at freed memory.
    for (Transform* c : children_) c->parent_ = nullptr;
    DetachFromParent();
}

void Transform::MarkDirty() {
    // A dirty node's subtree is already dirty (computing a node cleans only it
    // and its ancestors), so the walk can stop there. Its watched descendants
    // are already on their lists too: a transform only comes off its list
    // after its pose was read, which would have cleaned this node.
    // The same holds for the count: a dirty node was counted when it turned
    // dirty, after the last reading of its pose.
    if (dirty_ && hasChanged) return;
    ++poseVersion_;
    dirty_ = true;
    hasChanged = true;
    // Does nothing while the transform is still listed, so repeated moves give one entry.
    NoteMoved();
    for (Transform* c : children_) c->MarkDirty();
}

// The old list is left before watch_ is replaced, because the slot number means something only to
// the list that gave it.
void Transform::SetWatch(MovedTransforms* list, void* tag) {
    if (watch_ && OnWatchList()) watch_->Drop(*this);
    watch_ = list;
    watchTag_ = list ? tag : nullptr;
    // Read now, so the next change anywhere above reaches this transform.
    if (list) UpdateWorld();
}

// ------------------------------------------------------------------ moved transforms

MovedTransforms::~MovedTransforms() {
    // A slot of -1 lets OnWatchList answer without touching this list, which is about to be gone.
    for (Transform* t : items_) t->movedSlot_ = -1;
}

// ClearRead leaves old slot numbers behind in the transforms. With a stale slot 3 and two entries
// the range test fails; with five entries, items_[3] is a different transform and the pointer test
// fails.
bool MovedTransforms::Holds(const Transform& t) const {
    const auto slot = static_cast<size_t>(t.movedSlot_);
    return t.movedSlot_ >= 0 && slot < items_.size() && items_[slot] == &t;
}

void MovedTransforms::Add(Transform& t) {
    t.movedSlot_ = static_cast<int32_t>(items_.size());
    items_.push_back(&t);
}

// Fills the gap with the last entry, so no others shift: dropping A from A, B, C leaves C, B. The
// list must hold t. The -1 is written last because t may itself be the last entry, whose slot was
// just rewritten.
void MovedTransforms::Drop(Transform& t) {
    const auto slot = static_cast<size_t>(t.movedSlot_);
    Transform* last = items_.back();
    items_[slot] = last;
    last->movedSlot_ = static_cast<int32_t>(slot);
    items_.pop_back();
    t.movedSlot_ = -1;
}

void MovedTransforms::Remove(Transform& t) {
    if (t.watch_ != this || !Holds(t)) return;
    // Cleans the transform before it goes. Left dirty, its next change would return early from
    // MarkDirty and not put it back on the list.
    t.UpdateWorld();
    Drop(t);
}

void MovedTransforms::Clear() {
    for (Transform* t : items_) t->UpdateWorld();
    ClearRead();
}

void MovedTransforms::ClearRead() {
    items_.clear();
    relayered_ = false;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // T * R * S composed directly: the rotation's columns scaled, the
    // translation in the last column.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    if (parent_) {
        // This call brings the parent up to date, so it must come before the direct reads of the
        // parent's worldRotation_ and worldScale_ below.
        world_ = PoseProduct(parent_->localToWorldMatrix(), local);
        worldRotation_ = math::Normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

// Values are not compared with the old ones, so setting the same position again still counts as a
// change.
void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = math::Normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}
// The inverse is not cached; a loop over many points does better to fetch it once.
Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
// World rotation is parent * local, so the local one is inverse(parent) * q.
void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(parent_ ? math::Inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vec3& v) {
    SetRotation(math::LookRotation(v, math::kUp));
}
void Transform::SetUp(const Vec3& v) {
    SetRotation(math::FromToRotation(up(), v) * rotation());
}
void Transform::SetRight(const Vec3& v) {
    SetRotation(math::FromToRotation(right(), v) * rotation());
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& d) const {
    return rotation() * d;
}
// With w = 0 the translation column drops out; TransformPoint uses 1 to keep it.
Vec3 Transform::TransformVector(const Vec3& v) const {
    return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return math::Inverse(rotation()) * d;
}
Vec3 Transform::InverseTransformVector(const Vec3& v) const {
    return Vec3(worldToLocalMatrix() * Vec4(v, 0.0f));
}

// A Self delta is rotated but not scaled: (0, 0, 2) moves two world units whatever the object's
// scale.
void Transform::Translate(const Vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat r = math::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    Quat r = math::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = math::AngleAxis(degrees, axis);
    // Turns the offset from the point: 180 degrees about y around (1, 0, 0) takes (3, 0, 0) to
    // (-1, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    // Within 1e-6 of the target (1e-12 squared) there is no usable direction, so the rotation
    // stays as it is.
    Vec3 d = worldPoint - position();
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Sibling order is kept, and nothing is marked dirty here; SetParent does that once the new link
// is in place.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Refuse cycles: a transform cannot move under its own descendant.
    if (parent && parent->IsChildOf(*this)) return;
    // Read before the links change, while the old parent still defines the pose. Reading also
    // cleans this node, so MarkDirty below cannot stop early and does reach the children.
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    if (keepWorld) {
        Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; under a parent scale of about 0
        // the 6 is stored undivided.
        auto safeDiv = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        localScale_ = Vec3(safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z));
        localPosition_ = parent ? parent->InverseTransformPoint(p) : p;
        localRotation_ = parent ? math::Normalize(math::Inverse(parent->rotation()) * q) : q;
    }
    MarkDirty();
    // Comes last because activity changes can run hooks, which should find links and pose already
    // settled.
    sceneObject().HierarchyChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return sceneObject().RootIndex();
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts places after removal: moving B to 2 in A, B, C, D gives A, C, B, D. Too large
// an index means last, and roots are left where they are.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        // The first child with the name wins, with no going back: if two are called "Arm" and only
        // the second has a "Hand", "Arm/Hand" gives null.
        for (Transform* c : at->children_) {
            if (c->sceneObject().name() == name) {
                next = c;
                break;
            }
        }
        at = next;
    }
    // Still being at the start means the path was empty, which counts as not found.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

// A child's whole subtree is searched before its next sibling, so a deep match can win over a
// shallower one further along.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->sceneObject().name() == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
