#pragma once
// Object identity and weak references.
//
// Every scene object and component is an Object. A Ref<T> is a weak handle to
// one: it tests false once the target has been destroyed (at the end of the
// frame that destroys it), so "absent or destroyed" is written `if (!ref)`.
// A component never keeps a raw pointer past the call it got it in.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/BlockPool.h"

namespace engine {

class Object;

namespace detail {

/// Shared between an object and every Ref to it; outlives the object while
/// any Ref remains.
struct LifeToken {
    ENGINE_POOLED_ALLOCATION
    Object* target = nullptr;
    uint32_t refs = 0;
};

class RefBase;

/// While a copy of a hierarchy is being made, every Ref that is copied
/// registers here so the copy can point it at the copied targets.
struct CloneFixups {
    std::vector<RefBase*> refs;
};
CloneFixups*& ActiveCloneFixups();

}  // namespace detail

class Object {
public:
    ENGINE_POOLED_ALLOCATION
    Object() = default;
    // A copy is a new object: identity is never copied.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    detail::LifeToken* LifeToken();

private:
    detail::LifeToken* token_ = nullptr;
};

namespace detail {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* o) { Attach(o ? o->LifeToken() : nullptr); }
    RefBase(const RefBase& o) {
        Attach(o.token_);
        if (auto* f = ActiveCloneFixups()) f->refs.push_back(this);
    }
    RefBase(RefBase&& o) noexcept : token_(o.token_) { o.token_ = nullptr; }
    RefBase& operator=(const RefBase& o) {
        if (this != &o) {
            LifeToken* t = o.token_;
            if (t) ++t->refs;
            Release();
            token_ = t;
        }
        return *this;
    }
    RefBase& operator=(RefBase&& o) noexcept {
        if (this != &o) {
            Release();
            token_ = o.token_;
            o.token_ = nullptr;
        }
        return *this;
    }
    ~RefBase() {
        if (ActiveCloneFixups()) ForgetFixup();
        Release();
    }

    Object* object() const { return token_ ? token_->target : nullptr; }
    /// True once the object this handle was pointed at has been destroyed;
    /// false for a handle that never had a target.
    bool expired() const { return token_ && !token_->target; }
    /// Points this handle at another object (used when remapping copies).
    void Retarget(Object* o) {
        LifeToken* t = o ? o->LifeToken() : nullptr;
        if (t) ++t->refs;
        Release();
        token_ = t;
    }

private:
    void Attach(LifeToken* t) {
        token_ = t;
        if (t) ++t->refs;
    }
    void Release();
    void ForgetFixup();
    LifeToken* token_ = nullptr;
};

}  // namespace detail

/// Weak handle to a scene object or component.
template <class T>
class Ref : public detail::RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(static_cast<Object*>(p)) {}
    Ref(T& p) : RefBase(static_cast<Object*>(&p)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
        : RefBase(static_cast<Object*>(static_cast<T*>(o.get()))) {}

    /// The target, or null once it is destroyed.
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return object() != nullptr; }
    bool operator==(const Ref& o) const { return object() == o.object(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return object() == nullptr; }
};

}  // namespace engine
