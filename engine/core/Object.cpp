#include "engine/core/Object.h"

#include <algorithm>

namespace engine {

namespace detail {

CloneFixups*& ActiveCloneFixups() {
    static CloneFixups* active = nullptr;
    return active;
}

void RefBase::Release() {
    if (token_ && --token_->refs == 0 && token_->target == nullptr) delete token_;
    token_ = nullptr;
}

void RefBase::ForgetFixup() {
    // A copy that dies while the hierarchy is still being copied must not be
    // remapped later.
    auto& refs = ActiveCloneFixups()->refs;
    std::erase(refs, this);
}

}  // namespace detail

Object::~Object() {
    if (!token_) return;
    token_->target = nullptr;
    if (token_->refs == 0) delete token_;
}

detail::LifeToken* Object::LifeToken() {
    if (!token_) token_ = new detail::LifeToken{this, 0};
    return token_;
}

}  // namespace engine
