/*
 * Converts JSON values from content files into engine values, refusing what does not fit exactly
 * instead of guessing. Problems go to LoadContext::Fail, and the code after each such call relies
 * on it not returning. The number readers do the checking for the rotation and color codecs. Event
 * listeners are bound in two stages: names and argument are checked at once, while the target
 * object is looked up through a deferred callback.
 */
#include "engine/data/FieldCodec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/data/Registry.h"

namespace engine {

namespace detail {

std::string KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Gives the value when it is whole and within the bounds, else nothing. A float spelling such as
// 3.0 counts as whole. An unsigned value above the signed range comes back as the same bits, so
// with the largest 64-bit max, 18446744073709551615 returns as -1 and the caller must cast it
// back.
std::optional<long long> WholeNumber(const nlohmann::json& j, long long min,
                                     unsigned long long max) {
    // This test comes first because is_number_integer is also true for unsigned values, and
    // reading a large one as signed would turn it negative.
    if (j.is_number_unsigned()) {
        unsigned long long u = j.get<unsigned long long>();
        if (u > max) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (j.is_number_integer()) {
        long long s = j.get<long long>();
        // Only positive values are compared with max: cast to unsigned, -1 would become a huge
        // number and be refused even where min allows it.
        if (s < min || (s > 0 && static_cast<unsigned long long>(s) > max)) return std::nullopt;
        return s;
    }
    if (j.is_number_float()) {
        // Checked as a double before it is converted: a conversion out of
        // range is undefined. The bounds of 64-bit types round up to a power
        // of two, which is itself out of range, hence the strict "<".
        double d = j.get<double>();
        if (d != std::trunc(d)) return std::nullopt;
        // Adding one keeps max itself allowed under the strict comparison: for 0 to 255, 255.0
        // passes and 256.0 does not.
        if (!(d >= static_cast<double>(min) && d < static_cast<double>(max) + 1.0))
            return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

// Picks the message for a value WholeNumber refuses: a wrong type is named by kind, while a
// fraction or an out-of-range number is shown as written, next to the allowed range.
void FailWholeNumber(const nlohmann::json& j, long long min, unsigned long long max,
                     LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a whole number, got " + KindOf(j));
    ctx.Fail("expected a whole number from " + std::to_string(min) + " to " +
             std::to_string(max) + ", got " + j.dump());
}

float ReadNumber(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + KindOf(j));
    // A float field cannot hold more; rounding 1e300 to infinity would hide
    // the mistake.
    double d = j.get<double>();
    // Written as a negated "<=" so that a NaN, which fails every comparison, is refused as well.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        ctx.Fail("the number " + j.dump() + " is out of range for a float");
    return static_cast<float>(d);
}

// The caller provides room for count floats. They are written one at a time, so a bad element
// leaves the earlier ones already stored.
void ReadFloats(const nlohmann::json& j, float* out, int count, LoadContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != count)
        ctx.Fail("expected a list of " + std::to_string(count) + " numbers, got " + KindOf(j));
    for (int i = 0; i < count; ++i) out[i] = ReadNumber(j[i], ctx);
}

void BindListener(const nlohmann::json& entry, LoadContext& ctx,
                  std::function<void(std::function<void()>)> add) {
    if (!entry.is_object() || !entry.contains("target") || !entry.contains("component") ||
        !entry.contains("method"))
        ctx.Fail("a listener needs \"target\", \"component\" and \"method\"");
    // Unknown keys are refused so that a misspelling such as "arguments" is reported rather than
    // silently dropping the value.
    for (auto& [key, value] : entry.items())
        if (key != "target" && key != "component" && key != "method" && key != "argument")
            ctx.Fail("unknown listener key \"" + key + "\"");
    if (!entry["component"].is_string() || !entry["method"].is_string())
        ctx.Fail("a listener's \"component\" and \"method\" are names");
    std::string typeName = entry["component"].get<std::string>();
    std::string methodName = entry["method"].get<std::string>();
    const ComponentType* type = Registry::Get().Find(typeName);
    if (!type) ctx.Fail("unknown component type \"" + typeName + "\" in listener");
    const ComponentType::MethodInfo* method = type->FindMethod(methodName);
    if (!method) ctx.Fail(typeName + " has no method \"" + methodName + "\"");
    // A missing argument and an explicit null mean the same: the method is called without one.
    nlohmann::json argument = entry.value("argument", nlohmann::json());
    // An empty callWithArgument marks a method that takes no argument, so this is tested before
    // acceptsArgument is called.
    if (!argument.is_null() && !method->callWithArgument)
        ctx.Fail(typeName + "." + methodName + " takes no argument");
    if (!argument.is_null() && !method->acceptsArgument(argument))
        ctx.Fail(typeName + "." + methodName + " cannot take the argument " + argument.dump());
    if (!entry["target"].is_string()) ctx.Fail("listener target must be an object path");
    // The callback reports failure by returning a message and success by returning an empty
    // string. The listener is added only once the component has been found.
    ctx.Defer(entry["target"].get<std::string>(),
              [type, method, argument, add](SceneObject& o) -> std::string {
                  Component* found = nullptr;
                  // The first matching component in the object's order wins when it has several.
                  for (auto& c : o.components())
                      if (type->isInstance(*c)) {
                          found = c.get();
                          break;
                      }
                  if (!found) return o.path() + " has no " + type->name + " component";
                  Ref<Component> target(found);
                  auto call = method->call;
                  auto callArg = method->callWithArgument;
                  add([target, call, callArg, argument] {
                      // The target may be gone by the time the event fires.
                      if (!target) return;
                      if (!argument.is_null())
                          callArg(*target.get(), argument);
                      else
                          call(*target.get());
                  });
                  return "";
              });
}

}  // namespace detail

// A list is taken as Euler angles and an object as raw quaternion parts. ReadFloats fills the
// vector through the address of x, so Vec3 must keep x, y and z next to each other in that order.
void FieldCodec<Quat>::Read(const nlohmann::json& j, Quat& v, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        Vec3 e;
        detail::ReadFloats(j, &e.x, 3, ctx);
        v = math::Euler(e);
        return;
    }
    if (j.is_object() && j.size() == 4 && j.contains("x") && j.contains("y") && j.contains("z") &&
        j.contains("w")) {
        // Parts typed by hand are rarely of unit length, so they are scaled: 0, 0, 0, 2 becomes 0,
        // 0, 0, 1. The size test above has already ruled out extra keys.
        v = math::Normalize(
            math::QuatXYZW(detail::ReadNumber(j["x"], ctx), detail::ReadNumber(j["y"], ctx),
                           detail::ReadNumber(j["z"], ctx), detail::ReadNumber(j["w"], ctx)));
        return;
    }
    ctx.Fail("expected [x, y, z] Euler degrees or {\"x\", \"y\", \"z\", \"w\"}, got " +
             detail::KindOf(j));
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Starts at one so that a color given without alpha is opaque.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) c[i] = detail::ReadNumber(j[i], ctx);
        v = Color{c[0], c[1], c[2], c[3]};
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Hex digits only: sscanf's %x would also take signs and spaces.
        const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                         std::all_of(s.begin() + 1, s.end(),
                                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (hex) {
            float c[4] = {1, 1, 1, 1};
            // Each pass takes two digits after the "#": "#ff8000" gives 255, 128 and 0, or 1,
            // about 0.502 and 0. Nine characters allow a fourth pass, which reads alpha.
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
                c[i] = static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
            v = Color{c[0], c[1], c[2], c[3]};
            return;
        }
    }
    // Strings that are not valid hex colors and lists of the wrong length end here too.
    ctx.Fail("expected [r, g, b(, a)] or \"#rrggbb\", got " + detail::KindOf(j));
}

}  // namespace engine
