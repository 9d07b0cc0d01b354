#pragma once
// Reading field values from scene data. FieldCodec<T>::Read(json, value, ctx)
// checks the JSON value's kind and fails through ctx with a clear message.
// Specialise it for a new field type next to that type.

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/data/LoadContext.h"

namespace engine {

/// Names of an enumeration's values for scene data:
///   template <> struct EnumNames<DoorState> {
///       static constexpr std::pair<DoorState, const char*> values[] = {...};
///   };
/// Data may also give a declared value's number; a flags enumeration (one
/// with `static constexpr bool kFlags = true;`) takes any mix of its values.
template <class E>
struct EnumNames;

template <class T, class = void>
struct FieldCodec;

namespace detail {
std::string KindOf(const nlohmann::json& j);
float ReadNumber(const nlohmann::json& j, LoadContext& ctx);
void ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + detail::KindOf(j));
        v = j.get<bool>();
    }
};

namespace detail {
/// The whole number `j` holds, if it holds one within [min, max]; checked
/// before any conversion, so no value can wrap or overflow.
std::optional<long long> WholeNumber(const nlohmann::json& j, long long min,
                                     unsigned long long max);
[[noreturn]] void FailWholeNumber(const nlohmann::json& j, long long min, unsigned long long max,
                                  LoadContext& ctx);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& v, LoadContext& ctx) {
        constexpr long long min = static_cast<long long>(std::numeric_limits<T>::min());
        // 64-bit unsigned fields take what a signed 64-bit value can hold.
        constexpr unsigned long long max =
            std::min<unsigned long long>(std::numeric_limits<T>::max(),
                                         std::numeric_limits<long long>::max());
        std::optional<long long> n = detail::WholeNumber(j, min, max);
        if (!n) detail::FailWholeNumber(j, min, max, ctx);
        v = static_cast<T>(*n);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& v, LoadContext& ctx) {
        v = static_cast<T>(detail::ReadNumber(j, ctx));
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string, got " + detail::KindOf(j));
        v = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& v, LoadContext& ctx) {
        detail::ReadFloats(j, &v.x, 2, ctx);
    }
};
template <>
struct FieldCodec<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& v, LoadContext& ctx) {
        detail::ReadFloats(j, &v.x, 3, ctx);
    }
};
template <>
struct FieldCodec<Vec4> {
    static void Read(const nlohmann::json& j, Vec4& v, LoadContext& ctx) {
        detail::ReadFloats(j, &v.x, 4, ctx);
    }
};
/// A rotation: [x, y, z] Euler degrees, or {"x":..,"y":..,"z":..,"w":..}.
template <>
struct FieldCodec<Quat> {
    static void Read(const nlohmann::json& j, Quat& v, LoadContext& ctx);
};
/// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& v, LoadContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& v, LoadContext& ctx) {
        if (j.is_string()) {
            for (auto& [value, name] : EnumNames<E>::values) {
                if (j.get<std::string>() == name) {
                    v = value;
                    return;
                }
            }
            std::string names;
            for (auto& [value, name] : EnumNames<E>::values)
                names += std::string(names.empty() ? "" : ", ") + name;
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\" (one of: " + names + ")");
        }
        if (j.is_number_integer()) {
            // A number must name a declared value (or, for flags, a mix of
            // them): anything else would travel on into saves and lookups.
            const long long n = j.get<long long>();
            if constexpr (requires { EnumNames<E>::kFlags; }) {
                long long all = 0;
                for (auto& [value, name] : EnumNames<E>::values)
                    all |= static_cast<long long>(value);
                if (n >= 0 && (n & ~all) == 0) {
                    v = static_cast<E>(n);
                    return;
                }
            } else {
                for (auto& [value, name] : EnumNames<E>::values)
                    if (static_cast<long long>(value) == n) {
                        v = value;
                        return;
                    }
            }
            ctx.Fail("no value " + std::to_string(n) + " here");
        }
        ctx.Fail("expected a value name, got " + detail::KindOf(j));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list, got " + detail::KindOf(j));
        v.clear();
        v.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            v.emplace_back();
            std::string field = ctx.field;
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(j[i], v.back(), ctx);
            ctx.field = field;
        }
    }
};

/// A reference: the path of an object in the same file ("/Level/Door1") or
/// a template file ("templates/Bullet.json"); a component reference takes the
/// first component of its type on that object. null leaves it empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object path, got " + detail::KindOf(j));
        Ref<T>* target = &v;
        ctx.Defer(j.get<std::string>(), [target](SceneObject& o) -> std::string {
            if constexpr (std::is_same_v<T, SceneObject>) {
                *target = &o;
            } else if constexpr (std::is_same_v<T, Transform>) {
                *target = &o.transform();
            } else {
                T* c = o.GetComponent<T>();
                if (!c) return o.path() + " has no " + typeid(T).name() + " component";
                *target = c;
            }
            return "";
        });
    }
};

/// Event listeners: [{"target": "/path", "component": "Type", "method": "Name"}].
/// The method is called without the event's arguments.
template <class... Args>
struct FieldCodec<Event<Args...>> {
    static void Read(const nlohmann::json& j, Event<Args...>& v, LoadContext& ctx);
};

namespace detail {
/// Checks one listener entry and finds the method to call; binds `call` to it.
void BindListener(const nlohmann::json& entry, LoadContext& ctx,
                  std::function<void(std::function<void()>)> add);
}  // namespace detail

template <class... Args>
void FieldCodec<Event<Args...>>::Read(const nlohmann::json& j, Event<Args...>& v,
                                      LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list of listeners, got " + detail::KindOf(j));
    Event<Args...>* event = &v;
    // The data's list replaces what was there (a template's listeners on a copy).
    v.RemoveAllListeners();
    for (const auto& entry : j)
        detail::BindListener(entry, ctx, [event](std::function<void()> call) {
            event->AddListener([call](Args...) { call(); });
        });
}

}  // namespace engine
