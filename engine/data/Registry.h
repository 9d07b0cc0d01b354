#pragma once
// The component registry: every component type that scene data may carry,
// its settable fields (by their data names) and its callable methods (for
// event bindings and animation events). Register a type next to its class:
//
//   // OpenDoor.h
//   static void Describe(engine::Fields<OpenDoor>& f) {
//       f.Base<InteractiveObject>();
//       f.Field("_nededObj", &OpenDoor::_nededObj);
//       f.Method("Open", &OpenDoor::Open);
//   }
//   // OpenDoor.cpp
//   REGISTER_COMPONENT(OpenDoor);

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/data/FieldCodec.h"

namespace engine {

struct ComponentType {
    std::string name;
    const ComponentClass* cls = nullptr;
    std::unique_ptr<Component> (*make)() = nullptr;  // null for abstract types
    bool (*isInstance)(const Component&) = nullptr;

    struct FieldInfo {
        std::string name;
        std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    };
    struct MethodInfo {
        std::string name;
        std::function<void(Component&)> call;
        std::function<void(Component&, const nlohmann::json&)> callWithArgument;
        /// Whether a data value can be handed to callWithArgument.
        bool (*acceptsArgument)(const nlohmann::json&) = nullptr;
    };
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

class Registry {
public:
    static Registry& Get();
    /// By data name ("OpenDoor"), or null.
    const ComponentType* Find(std::string_view name) const;
    /// The registered type of a component instance (most derived), or null.
    const ComponentType* TypeOf(const Component& c) const;
    void Add(std::unique_ptr<ComponentType> type, void (*describe)(ComponentType&));
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::unique_ptr<ComponentType> type;
        void (*describe)(ComponentType&);
        mutable bool described = false;
    };
    const ComponentType& Described(const Entry& e) const;
    std::vector<Entry> entries_;
};

/// The description a component type gives of itself.
template <class T>
class Fields {
public:
    explicit Fields(ComponentType& type) : type_(type) {}

    /// A settable field, read from data with FieldCodec<M>.
    template <class M, class C>
    Fields& Field(const char* name, M C::*member) {
        type_.fields.push_back(
            {name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                 FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
             }});
        return *this;
    }
    /// A settable field applied through a setter, for values that do not
    /// live in one member; the value is read with FieldCodec<V>.
    template <class C, class V>
    Fields& Setter(const char* name, void (C::*setter)(V)) {
        using Value = std::remove_cvref_t<V>;
        type_.fields.push_back(
            {name, [setter](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                 Value v{};
                 FieldCodec<Value>::Read(j, v, ctx);
                 (static_cast<T&>(c).*setter)(std::move(v));
             }});
        return *this;
    }
    /// A method that events and animation events may call by name.
    template <class C>
    Fields& Method(const char* name, void (C::*method)()) {
        type_.methods.push_back(
            {name, [method](Component& c) { (static_cast<T&>(c).*method)(); }, nullptr, nullptr});
        return *this;
    }
    template <class C, class A>
    Fields& Method(const char* name, void (C::*method)(A)) {
        using Arg = std::decay_t<A>;
        type_.methods.push_back({name,
                                 [method](Component& c) { (static_cast<T&>(c).*method)(Arg{}); },
                                 [method](Component& c, const nlohmann::json& j) {
                                     (static_cast<T&>(c).*method)(j.get<Arg>());
                                 },
                                 [](const nlohmann::json& j) {
                                     // A whole number must fit: get<int> would wrap.
                                     if constexpr (std::is_integral_v<Arg> &&
                                                   !std::is_same_v<Arg, bool>)
                                         return detail::WholeNumber(
                                                    j, std::numeric_limits<Arg>::min(),
                                                    std::numeric_limits<Arg>::max())
                                             .has_value();
                                     try {
                                         (void)j.get<Arg>();
                                         return true;
                                     } catch (const nlohmann::json::exception&) {
                                         return false;
                                     }
                                 }});
        return *this;
    }
    /// Takes over the fields and methods a base class describes.
    template <class B>
    Fields& Base() {
        Fields<B> base(type_);
        B::Describe(base);
        return *this;
    }

private:
    ComponentType& type_;
};

namespace detail {

template <class T>
concept Describable = requires(Fields<T>& f) {
    T::Describe(f);
};

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->cls = &ClassOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            type->make = [] { return std::unique_ptr<Component>(new T()); };
        type->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        Registry::Get().Add(std::move(type), [](ComponentType& t) {
            if constexpr (Describable<T>) {
                Fields<T> f(t);
                T::Describe(f);
            }
        });
    }
};

}  // namespace detail

/// The data name of a registered type T.
template <class T>
std::string TypeName() {
    for (const auto& n : Registry::Get().Names()) {
        const ComponentType* t = Registry::Get().Find(n);
        if (t->cls == &ClassOf<T>()) return n;
    }
    return ClassOf<T>().cppName;
}

}  // namespace engine

#define REGISTER_COMPONENT(Type) \
    static ::engine::detail::Registrar<Type> ENGINE_CONCAT(componentRegistrar_, __LINE__)(#Type)
