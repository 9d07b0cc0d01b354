#pragma once
// InlineFunction: a move-only callable kept inside the object itself. For
// callbacks made over and over in play (an action button's press), where
// std::function allocates for any capture holding a Ref (not trivially
// copyable) and so on every offer. A capture larger than `Size` bytes does
// not compile.
//
//   InlineFunction<void()> press = [self = Ref<Door>(door)] { if (self) self->Open(); };
//   if (press) press();

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t Size = 48>
class InlineFunction;

template <class R, class... Args, size_t Size>
class InlineFunction<R(Args...), Size> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>)
    InlineFunction(F&& f) {
        static_assert(sizeof(D) <= Size, "the capture does not fit an InlineFunction of this size");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the capture is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<D>, "the capture must move without throwing");
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
        ops_ = &kOps<D>;
    }
    InlineFunction(InlineFunction&& o) noexcept { Take(o); }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            Take(o);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    /// Calls the stored callable; it must hold one.
    R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }
    /// Drops the stored callable (and what it captured).
    void Reset() {
        if (!ops_) return;
        ops_->destroy(storage_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* to, void* from);  // leaves `from` destroyed
        void (*destroy)(void*);
    };
    template <class D>
    static constexpr Ops kOps{
        [](void* p, Args&&... args) -> R { return (*static_cast<D*>(p))(std::forward<Args>(args)...); },
        [](void* to, void* from) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) { static_cast<D*>(p)->~D(); }};

    void Take(InlineFunction& o) {
        if (!o.ops_) return;
        o.ops_->move(storage_, o.storage_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Size];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
