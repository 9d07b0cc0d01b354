#pragma once
// State behaviours: small objects attached to a state of an animator
// controller (not to a scene object). Every animator playing the controller
// gets its own instance of each, so their fields keep per-character state.
//
//   class AnimatorKickEvent : public engine::StateMachineBehaviour {
//   public:
//       bool _kick = true;
//       void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { _kick = true; }
//       void OnStateMove(Animator& a, const AnimatorStateInfo& info, int) override { ... }
//   };
//   REGISTER_STATE_BEHAVIOUR(AnimatorKickEvent);   // in the .cpp
//
// A controller state names it: "behaviours": [{"type": "AnimatorKickEvent"}];
// fields described by a static Describe(StateBehaviourFields<T>&) may be set
// there too.
//
// Calls, all during the animator's evaluation:
//   OnStateEnter   when a transition into the state begins (or the layer starts in it)
//   OnStateUpdate  every evaluation while the state plays (also while it fades in or out)
//   OnStateExit    when the state has been left (its outgoing transition finished)
//   OnStateMove    every evaluation while the state plays, after the root motion
//   OnStateIK      in the IK pass of the state's layer, if the layer has one

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/WorldSystem.h"
#include "engine/data/FieldCodec.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateIK(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
};

struct StateBehaviourType {
    std::string name;
    std::unique_ptr<StateMachineBehaviour> (*make)() = nullptr;
    struct FieldInfo {
        std::string name;
        std::function<void(StateMachineBehaviour&, const nlohmann::json&, LoadContext&)> read;
    };
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view n) const;
};

class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Get();
    const StateBehaviourType* Find(std::string_view name) const;
    void Add(std::unique_ptr<StateBehaviourType> type, void (*describe)(StateBehaviourType&));

private:
    struct Entry {
        std::unique_ptr<StateBehaviourType> type;
        void (*describe)(StateBehaviourType&);
        mutable bool described = false;
    };
    std::vector<Entry> entries_;
};

template <class T>
class StateBehaviourFields {
public:
    explicit StateBehaviourFields(StateBehaviourType& type) : type_(type) {}
    template <class M, class C>
    StateBehaviourFields& Field(const char* name, M C::*member) {
        type_.fields.push_back({name, [member](StateMachineBehaviour& b, const nlohmann::json& j, LoadContext& ctx) {
                                    FieldCodec<M>::Read(j, static_cast<T&>(b).*member, ctx);
                                }});
        return *this;
    }

private:
    StateBehaviourType& type_;
};

namespace detail {
template <class T>
concept StateDescribable = requires(StateBehaviourFields<T>& f) { T::Describe(f); };

template <class T>
struct StateBehaviourRegistrar {
    explicit StateBehaviourRegistrar(const char* name) {
        auto type = std::make_unique<StateBehaviourType>();
        type->name = name;
        type->make = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
        StateBehaviourRegistry::Get().Add(std::move(type), [](StateBehaviourType& t) {
            if constexpr (StateDescribable<T>) {
                StateBehaviourFields<T> f(t);
                T::Describe(f);
            }
        });
    }
};
}  // namespace detail

}  // namespace engine

#define REGISTER_STATE_BEHAVIOUR(Type)                                                                   \
    static ::engine::detail::StateBehaviourRegistrar<Type> ENGINE_CONCAT(stateBehaviourRegistrar_, __LINE__)( \
        #Type)
