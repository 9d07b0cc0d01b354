#pragma once
// Transform: position, rotation and scale of a scene object, and its place in
// the hierarchy. World values are derived lazily: a change marks the subtree
// dirty and the world pose is recomputed on the next read.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform;

/// The watched transforms of one world system, the physics world, whose world pose,
/// or whose object's layer, changed since they were last taken off: each at
/// most once, in no particular order. Taking a transform off reads its pose,
/// so the next change puts it back on. The system walks this list instead of
/// every transform it keeps a copy of.
class MovedTransforms {
public:
    MovedTransforms() = default;
    MovedTransforms(const MovedTransforms&) = delete;
    MovedTransforms& operator=(const MovedTransforms&) = delete;
    ~MovedTransforms();

    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    Transform& operator[](size_t i) const { return *items_[i]; }
    /// Takes one transform off (its change has been copied).
    void Remove(Transform& t);
    /// Takes every transform off; the storage is kept for the next ones.
    void Clear();
    /// Takes every transform off without reading them again, for a watcher
    /// that has just read the world pose of each one as it copied it (a
    /// crowd of them is long out of the cache by the end of the walk).
    void ClearRead();
    /// Whether an object's layer changed among the moves since the last
    /// Clear, so a watcher that sorts its copies by layer knows when a
    /// transform on the list may have left the layers it looks at.
    bool relayered() const { return relayered_; }

private:
    friend class Transform;
    // A transform's slot is only trusted when the list still holds it
    // there: taking all off at once then needs to touch no transform.
    bool Holds(const Transform& t) const;
    void Add(Transform& t);
    void Drop(Transform& t);
    std::vector<Transform*> items_;
    bool relayered_ = false;
};

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& o);
    ~Transform() override;

    // ---- local pose
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    // ---- world pose
    Vec3 position() const;
    Quat rotation() const;
    /// World scale ignoring shear (product of the local scales up the chain).
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    /// Turns the transform so its forward is `v` (look rotation with world up).
    void SetForward(const Vec3& v);
    /// Turns the transform by the smallest rotation that makes its up `v`.
    void SetUp(const Vec3& v);
    void SetRight(const Vec3& v);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;  ///< rotation only
    Vec3 TransformVector(const Vec3& v) const;     ///< rotation and scale
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 InverseTransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Rotates by Euler angles (z, then x, then y).
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = math::kUp);
    void LookAt(const Transform& target, const Vec3& worldUp = math::kUp) {
        LookAt(target.position(), worldUp);
    }

    // ---- hierarchy
    Transform* parent() const { return parent_; }
    Transform& root();
    /// Moves under `parent` (null: to the scene root). With keepWorld the world
    /// pose stays; without it the local values stay.
    void SetParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Descendant by name, or by a path of names ("Arm/Hand"). Null if absent.
    Transform* Find(std::string_view path) const;
    /// Depth-first search of all descendants by name.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;  ///< true for itself too

    /// Set whenever the world pose changes (here or above); clear it to notice
    /// the next change.
    bool hasChanged = true;
    /// Counts changes of the world pose (here or above), for caches of what
    /// follows from it: one taken at a count is good while the count stays.
    uint32_t poseVersion() const { return poseVersion_; }

    // ---- change tracking, for a system that keeps copies of world poses
    /// From now on this transform goes on `list` whenever its world pose (or
    /// its object's layer) changes; `tag` is the watcher's own record of it.
    /// A null list ends the watch. One watcher a transform.
    void SetWatch(MovedTransforms* list, void* tag);
    void* watchTag() const { return watchTag_; }
    /// Asks the memory for what a watcher copying the world pose reads
    /// (the watch tag, the world pose, whether it is up to date), for a walk
    /// over a crowd of transforms to call a few places ahead.
    void PrefetchWorldPose() const {
        __builtin_prefetch(&dirty_);
        __builtin_prefetch(&world_[3]);
        __builtin_prefetch(&worldScale_);
    }

private:
    friend class SceneObject;
    friend class Scene;
    friend class World;
    friend class MovedTransforms;
    void MarkDirty();
    /// Tells the watcher, once until it takes this transform off again.
    void NoteMoved() {
        if (watch_ && !OnWatchList()) watch_->Add(*this);
    }
    /// Whether the watcher's list holds this transform now. A transform
    /// never put on it, or taken off by a list that went away, does not ask
    /// the list at all.
    bool OnWatchList() const { return movedSlot_ >= 0 && watch_->Holds(*this); }
    /// The object's layer changed: the watcher hears of it like of a move.
    void NoteRelayered() {
        NoteMoved();
        if (watch_) watch_->relayered_ = true;
    }
    void UpdateWorld() const;
    void DetachFromParent();

    // The fields are in the order the hot paths read them, so that a crowd
    // of animated bones pulls in as few cache lines as it can: marking a
    // subtree dirty reads from `hasChanged` (first, above) to `poseVersion_`;
    // a watcher copying the world pose reads `dirty_`, `watchTag_` and
    // the world translation, rotation and scale, which end the matrix.
    mutable bool dirty_ = true;
    int32_t movedSlot_ = -1;  // place on watch_'s list while it holds us there
    MovedTransforms* watch_ = nullptr;  // never copied
    void* watchTag_ = nullptr;
    std::vector<Transform*> children_;
    uint32_t poseVersion_ = 0;
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    Transform* parent_ = nullptr;
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localPosition_{0};
    Vec3 localScale_{1};
};

}  // namespace engine
