/*
 * Reads animation clips from JSON and answers for their pose and root movement at a given time.
 * Reading evaluates each authored curve at evenly spaced times and stores the results in flat
 * arrays, where each channel owns one unbroken range; sampling then only blends two neighbours.
 * Root travel is stored apart from the channels, and callers get it as the change between two
 * times. Clips are read in file order because a mirrored clip copies an earlier one. Bad content
 * throws a ContentError that names the place, and a loaded library is shared through its world.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/data/SceneReader.h"

namespace engine {

namespace {

// Wave phases and cycles are counted in whole turns, and this converts them to radians.
constexpr float kTwoPi = 6.28318530718f;

// Never returns, so the readers below can use a value right after its check.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw ContentError(where + ": " + message);
}

float Number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) Fail(where, "expected a number");
    return j.get<float>();
}

// With one dimension the number goes into x and the rest stays zero, so readers of scalar curves
// take x. Any other count is read as exactly three numbers.
Vec3 Numbers(const nlohmann::json& j, int dims, const std::string& where) {
    if (dims == 1) {
        if (j.is_number()) return Vec3(j.get<float>(), 0, 0);
        Fail(where, "expected a number");
    }
    if (!j.is_array() || j.size() != 3) Fail(where, "expected [x, y, z]");
    return Vec3(Number(j[0], where), Number(j[1], where), Number(j[2], where));
}

Quat RotY(float degrees) { return math::AngleAxis(degrees, math::kUp); }

/// One authored curve before baking.
struct CurveSource {
    int dims = 3;
    // A fresh curve is the constant zero, which is what stands in for a root part the clip leaves
    // out.
    bool constant = true;
    Vec3 value{0};
    // Runs in step with the values. ReadCurve makes sure the times rise strictly and lie within
    // the clip.
    std::vector<float> times;
    std::vector<Vec3> values;
    bool smooth = true;
    struct Wave {
        Vec3 offset{0}, amplitude{0};
        // The phase is a part of a turn, so 0.25 starts at the peak. Cycles are per clip, not per
        // second, and a whole number makes the end meet the start.
        float phase = 0, cycles = 1;
    };
    std::vector<Wave> waves;

    // Gives the curve's value at a time in seconds. A constant wins, then waves, then keys; at
    // least one key must exist when there are no waves, and waves need a length above zero.
    Vec3 Eval(float t, float length, bool loop) const {
        if (constant) return value;
        if (!waves.empty()) {
            Vec3 sum(0);
            // Waves add up. With length 2, one cycle and no phase, t = 0.5 is a quarter turn, so
            // the sine is 1 and the result is offset plus amplitude.
            for (const Wave& w : waves)
                sum += w.offset + w.amplitude * std::sin(kTwoPi * (w.cycles * t / length + w.phase));
            return sum;
        }
        const size_t n = times.size();
        // Before the first key and after the last the curve holds that key's value.
        if (n == 1 || t <= times.front()) return values.front();
        if (t >= times.back()) return values.back();
        // Finds the pair of keys around t. The index stops at n - 2, so there is a key after it. A
        // plain scan will do, since curves are evaluated only while a clip is read.
        size_t i = 0;
        while (i + 2 < n && t > times[i + 1]) ++i;
        float span = times[i + 1] - times[i];
        float u = span > 0 ? (t - times[i]) / span : 0;
        const Vec3& p1 = values[i];
        const Vec3& p2 = values[i + 1];
        if (!smooth) return p1 + (p2 - p1) * u;
        // Catmull-Rom; a looping clip whose keys span it wraps its neighbours.
        bool wraps = loop && n > 2 && times.front() <= 1e-6f && times.back() >= length - 1e-6f;
        // In a wrapping loop the last key stands for the same moment as the first, so the
        // neighbour before key 0 is key n - 2 and the one after the last is key 1. Otherwise the
        // end key serves as its own neighbour.
        Vec3 p0 = i > 0 ? values[i - 1] : (wraps ? values[n - 2] : p1);
        Vec3 p3 = i + 2 < n ? values[i + 2] : (wraps ? values[1] : p2);
        float u2 = u * u, u3 = u2 * u;
        // Passes exactly through p1 at u = 0 and p2 at u = 1, but may swing beyond both in
        // between. With p0 = p1 = 0 and p2 = p3 = 1, u = 0.5 gives 0.5.
        return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
    }
};

// Keys left out keep the defaults: no offset, no amplitude, phase 0 and one cycle. Phase and
// cycles are single numbers shared by all axes.
void ReadWave(const nlohmann::json& j, int dims, const std::string& where, CurveSource::Wave& w) {
    if (!j.is_object()) Fail(where, "a wave is an object");
    for (auto& [key, value] : j.items()) {
        std::string at = where + "." + key;
        if (key == "offset")
            w.offset = Numbers(value, dims, at);
        else if (key == "amplitude")
            w.amplitude = Numbers(value, dims, at);
        else if (key == "phase")
            w.phase = Number(value, at);
        else if (key == "cycles")
            w.cycles = Number(value, at);
        else
            Fail(at, "unknown wave key");
    }
}

// A bare number or list becomes a constant and returns at once. An object must hold keys or waves,
// whose times are checked against the length, so the clip's length has to be known before this is
// called.
CurveSource ReadCurve(const nlohmann::json& j, int dims, float length, const std::string& where) {
    CurveSource c;
    c.dims = dims;
    if (j.is_array() || j.is_number()) {
        c.value = Numbers(j, dims, where);
        return c;
    }
    if (!j.is_object()) Fail(where, "a curve is a constant, {\"keys\": ...} or {\"wave\": ...}");
    c.constant = false;
    for (auto& [key, value] : j.items()) {
        std::string at = where + "." + key;
        if (key == "keys") {
            if (!value.is_array() || value.empty()) Fail(at, "expected a list of keys");
            for (size_t k = 0; k < value.size(); ++k) {
                const auto& key_ = value[k];
                std::string kat = at + "[" + std::to_string(k) + "]";
                if (!key_.is_array() || static_cast<int>(key_.size()) != dims + 1)
                    Fail(kat, dims == 1 ? "expected [time, value]" : "expected [time, x, y, z]");
                float t = Number(key_[0], kat);
                // The small allowance accepts a last key that rounding puts just past the end.
                if (t < 0 || t > length + 1e-5f) Fail(kat, "key time outside the clip");
                // Equal times are refused as well, since a curve has one value at each moment.
                if (!c.times.empty() && t <= c.times.back()) Fail(kat, "key times must rise");
                Vec3 v(0);
                for (int d = 0; d < dims; ++d) v[d] = Number(key_[d + 1], kat);
                c.times.push_back(t);
                c.values.push_back(v);
            }
        } else if (key == "interpolation") {
            if (value == "smooth")
                c.smooth = true;
            else if (value == "linear")
                c.smooth = false;
            else
                Fail(at, "expected \"smooth\" or \"linear\"");
        } else if (key == "wave") {
            if (value.is_array()) {
                for (size_t k = 0; k < value.size(); ++k) {
                    c.waves.emplace_back();
                    ReadWave(value[k], dims, at + "[" + std::to_string(k) + "]", c.waves.back());
                }
            } else {
                c.waves.emplace_back();
                ReadWave(value, dims, at, c.waves.back());
            }
        } else {
            Fail(at, "unknown curve key");
        }
    }
    // Equal means both are present or both are missing, and either is an error. An empty list of
    // waves counts as missing.
    if (c.times.empty() == c.waves.empty()) Fail(where, "a curve has either \"keys\" or \"wave\"");
    return c;
}

CurveSource ScalarZero() {
    CurveSource c;
    c.dims = 1;
    return c;
}

// A constant needs one sample; other curves get both ends and at least two. Length 1 at rate 30
// gives 31 samples, 1/30 s apart. The small subtraction keeps a rounding excess in the product
// from adding another.
int SampleCount(const CurveSource& c, float length, float rate) {
    if (c.constant) return 1;
    return std::max(2, static_cast<int>(std::ceil(length * rate - 1e-4f)) + 1);
}

// Sides are swapped by name, so this relies on paired bones differing only in the words Left and
// Right. Bones in the middle come back unchanged.
HumanBone MirrorBone(HumanBone b) {
    std::string_view n = HumanBoneName(b);
    std::string swapped;
    if (n.starts_with("Left"))
        swapped = "Right" + std::string(n.substr(4));
    else if (n.starts_with("Right"))
        swapped = "Left" + std::string(n.substr(5));
    else
        return b;
    return HumanBoneFromName(swapped);
}

}  // namespace

// The next step is given in the axes the root has after this one, so it is turned by this yaw
// before it is added. One metre forward with a 90 degree turn, done twice, ends at x = 1, z = 1
// with yaw 180.
RootDelta RootDelta::Then(const RootDelta& next) const {
    return RootDelta{position + RotY(yaw) * next.position, yaw + next.yaw};
}

float AnimationClip::LocalTime(float time) const {
    if (length <= 0) return 0;
    if (loop) {
        // Rounding down makes negative times wrap too: at length 2, a time of -0.5 becomes 1.5.
        float t = time - std::floor(time / length) * length;
        // Rounding can give exactly the length, which is the start of the next cycle.
        return t >= length ? 0.0f : t;
    }
    return std::clamp(time, 0.0f, length);
}

Quat AnimationClip::SampleRotation(const Channel& c, float t) const {
    // A blend of two unit quaternions is usually shorter than 1. Whoever takes the raw form has to
    // normalise it before using it as a rotation.
    return glm::normalize(SampleRotationRaw(c, t));
}

Quat AnimationClip::SampleRotationRaw(const Channel& c, float t) const {
    // A single sample has no neighbour to blend with, and the index below would become -1.
    if (c.count == 1) return rotations_[c.first];
    // The time measured in samples: with 31 samples over 1 s, t = 0.55 gives 16.5, halfway between
    // samples 16 and 17.
    float u = std::clamp(t / length, 0.0f, 1.0f) * (c.count - 1);
    // At the very end this picks the last pair with a fraction of 1. Without the limit the second
    // sample would lie outside the channel's range, in another channel's data or past the array.
    int i = std::min(static_cast<int>(u), c.count - 2);
    float f = u - i;
    const Quat& a = rotations_[c.first + i];
    const Quat& b = rotations_[c.first + i + 1];
    // Neighbouring samples share a hemisphere (baked so), so a plain
    // normalised lerp is accurate between them.
    return a * (1.0f - f) + b * f;
}

Vec3 AnimationClip::SamplePosition(const Channel& c, float t) const {
    if (c.count == 1) return positions_[c.first];
    float u = std::clamp(t / length, 0.0f, 1.0f) * (c.count - 1);
    int i = std::min(static_cast<int>(u), c.count - 2);
    float f = u - i;
    return positions_[c.first + i] * (1.0f - f) + positions_[c.first + i + 1] * f;
}

// The travel since the start of the clip, which is zero at time 0. Without root data it is zero
// throughout.
Vec3 AnimationClip::RootPosition(float t) const {
    if (rootPosition_.empty()) return Vec3(0);
    const int n = static_cast<int>(rootPosition_.size());
    if (n == 1) return rootPosition_[0];
    float u = std::clamp(t / length, 0.0f, 1.0f) * (n - 1);
    int i = std::min(static_cast<int>(u), n - 2);
    float f = u - i;
    return rootPosition_[i] * (1.0f - f) + rootPosition_[i + 1] * f;
}

// The yaw is a running sum in degrees that is not wrapped at 360, so a plain blend between samples
// never takes the short way round.
float AnimationClip::RootYaw(float t) const {
    if (rootYaw_.empty()) return 0;
    const int n = static_cast<int>(rootYaw_.size());
    if (n == 1) return rootYaw_[0];
    float u = std::clamp(t / length, 0.0f, 1.0f) * (n - 1);
    int i = std::min(static_cast<int>(u), n - 2);
    float f = u - i;
    return rootYaw_[i] * (1.0f - f) + rootYaw_[i + 1] * f;
}

// The movement from a to b in the axes the root has at a. Both times must lie within one pass of
// the clip, since the samplers clamp them.
RootDelta AnimationClip::Segment(float a, float b) const {
    float ya = RootYaw(a);
    return RootDelta{RotY(-ya) * (RootPosition(b) - RootPosition(a)), RootYaw(b) - ya};
}

// Takes running times, not wrapped ones, because the number of cycles between them counts. Swapped
// times give the inverse movement.
RootDelta AnimationClip::RootMotion(float t0, float t1) const {
    // Positions and yaws are filled together, so testing one array is enough.
    if (rootPosition_.empty() || length <= 0 || t0 == t1) return {};
    if (t1 < t0) {
        RootDelta f = RootMotion(t1, t0);
        // The inverse of the forward movement: applying one after the other leaves place and yaw
        // as they were.
        return RootDelta{-(RotY(-f.yaw) * f.position), -f.yaw};
    }
    // Once a clip that does not loop has ended, both times clamp to its length and the movement is
    // zero.
    if (!loop) return Segment(std::clamp(t0, 0.0f, length), std::clamp(t1, 0.0f, length));
    // Cycle numbers and the times within them. At length 2, going from 1.5 to 5 gives cycles 0 and
    // 2 with times 1.5 and 1: the rest of the first cycle, one full cycle, then the first second
    // of the next.
    double k0 = std::floor(t0 / length), k1 = std::floor(t1 / length);
    float f0 = t0 - static_cast<float>(k0) * length, f1 = t1 - static_cast<float>(k1) * length;
    if (k0 == k1) return Segment(f0, f1);
    RootDelta d = Segment(f0, length);
    const RootDelta cycle = Segment(0, length);
    // A huge jump in time is cut short rather than looped through forever.
    int full = static_cast<int>(std::min(k1 - k0 - 1, 1000.0));
    for (int k = 0; k < full; ++k) d = d.Then(cycle);
    return d.Then(Segment(0, f1));
}

// Copies the baked samples and reflects them left to right, so no curve is evaluated again. A
// channel that names a path keeps it; only bones change sides.
AnimationClip AnimationClip::Mirrored(std::string newName) const {
    AnimationClip m = *this;
    m.name = std::move(newName);
    for (Channel& c : m.channels_) c.bone = MirrorBone(c.bone);
    // Reflecting x reverses turns about y and z and leaves those about x. Neighbours change sign
    // in the same parts, so their dot product stays the same and they still blend the short way.
    for (Quat& q : m.rotations_) q = math::QuatXYZW(q.x, -q.y, -q.z, q.w);
    for (Vec3& p : m.positions_) p.x = -p.x;
    for (Vec3& p : m.rootPosition_) p.x = -p.x;
    for (float& y : m.rootYaw_) y = -y;
    return m;
}

// Either mirrors a clip read earlier or bakes a new one. Length, loop and rate are gathered first
// because curves, root and events all depend on them, and the order of keys in the JSON object
// must not matter.
AnimationClip AnimationClip::Read(const nlohmann::json& j, const std::vector<AnimationClip>& earlier,
                                  const std::string& where) {
    if (!j.is_object()) Fail(where, "a clip is an object");
    if (!j.contains("name") || !j["name"].is_string()) Fail(where, "a clip needs a \"name\"");
    std::string name = j["name"].get<std::string>();
    std::string at = where + " \"" + name + "\"";
    if (j.contains("mirror")) {
        for (auto& [key, value] : j.items())
            if (key != "name" && key != "mirror") Fail(at + "." + key, "a mirrored clip takes only \"name\" and \"mirror\"");
        if (!j["mirror"].is_string()) Fail(at + ".mirror", "expected a clip name");
        std::string of = j["mirror"].get<std::string>();
        // Only clips that are already finished are searched, so mirrors cannot refer to each other
        // in a circle.
        for (const AnimationClip& c : earlier)
            if (c.name == of) return c.Mirrored(name);
        Fail(at + ".mirror", "no clip \"" + of + "\" before this one");
    }

    AnimationClip clip;
    clip.name = name;
    float rate = 30;
    for (auto& [key, value] : j.items()) {
        std::string kat = at + "." + key;
        if (key == "length") {
            clip.length = Number(value, kat);
            if (!(clip.length > 0)) Fail(kat, "length must be above 0");
        } else if (key == "loop") {
            if (!value.is_boolean()) Fail(kat, "expected true or false");
            clip.loop = value.get<bool>();
        } else if (key == "sampleRate") {
            rate = Number(value, kat);
            if (!(rate >= 1 && rate <= 240)) Fail(kat, "sampleRate must be 1..240");
        } else if (key != "name" && key != "curves" && key != "root" && key != "events") {
            Fail(kat, "unknown clip key");
        }
    }

    if (j.contains("curves")) {
        const auto& curves = j["curves"];
        if (!curves.is_array()) Fail(at + ".curves", "expected a list");
        for (size_t i = 0; i < curves.size(); ++i) {
            const auto& c = curves[i];
            std::string cat = at + ".curves[" + std::to_string(i) + "]";
            if (!c.is_object()) Fail(cat, "a curve entry is an object");
            // The target of this entry. Its rotation and position each become a channel of their
            // own with the same bone or path.
            Channel base;
            if (c.contains("bone")) {
                if (!c["bone"].is_string()) Fail(cat + ".bone", "expected a bone name");
                base.bone = HumanBoneFromName(c["bone"].get<std::string>());
                if (base.bone == HumanBone::LastBone)
                    Fail(cat + ".bone", "unknown humanoid bone \"" + c["bone"].get<std::string>() + "\"");
            } else if (c.contains("path")) {
                if (!c["path"].is_string() || c["path"].get<std::string>().empty())
                    Fail(cat + ".path", "expected a transform path");
                base.path = c["path"].get<std::string>();
            } else {
                Fail(cat, "a curve entry names a \"bone\" or a \"path\"");
            }
            bool any = false;
            for (auto& [key, value] : c.items()) {
                std::string kat = cat + "." + key;
                if (key == "bone" || key == "path") continue;
                if (key != "rotation" && key != "position") Fail(kat, "unknown curve entry key");
                any = true;
                CurveSource entry = ReadCurve(value, 3, clip.length, kat);
                Channel ch = base;
                ch.rotation = key == "rotation";
                ch.count = SampleCount(entry, clip.length, rate);
                // A target may have one rotation and one position channel, also when they come
                // from different entries.
                for (const Channel& other : clip.channels_)
                    if (other.bone == ch.bone && other.path == ch.path && other.rotation == ch.rotation)
                        Fail(kat, "this target is animated twice");
                if (ch.rotation) {
                    // Marks where this channel starts in the shared array. All its samples must be
                    // added before another rotation channel begins, or its range would mix both.
                    ch.first = static_cast<int>(clip.rotations_.size());
                    for (int s = 0; s < ch.count; ++s) {
                        float t = ch.count == 1 ? 0 : clip.length * s / (ch.count - 1);
                        // Curves are blended as angles and only then converted, so a full turn
                        // between two keys survives in the samples.
                        Quat q = math::Euler(entry.Eval(t, clip.length, clip.loop));
                        // A quaternion and its negative are the same rotation, so the sign nearer
                        // to the previous sample is kept for the plain blend used in sampling. The
                        // first sample is left alone, as the one before it belongs to another
                        // channel.
                        if (s > 0 && glm::dot(q, clip.rotations_.back()) < 0) q = -q;
                        clip.rotations_.push_back(q);
                    }
                } else {
                    ch.first = static_cast<int>(clip.positions_.size());
                    for (int s = 0; s < ch.count; ++s) {
                        float t = ch.count == 1 ? 0 : clip.length * s / (ch.count - 1);
                        clip.positions_.push_back(entry.Eval(t, clip.length, clip.loop));
                    }
                }
                clip.channels_.push_back(ch);
            }
            if (!any) Fail(cat, "a curve entry animates \"rotation\" or \"position\"");
        }
    }

    if (j.contains("root")) {
        const auto& r = j["root"];
        std::string rat = at + ".root";
        if (!r.is_object()) Fail(rat, "expected {\"velocity\", \"turn\"} or {\"position\", \"yaw\"}");
        bool integrated = r.contains("velocity") || r.contains("turn");
        bool absolute = r.contains("position") || r.contains("yaw");
        // Equal means both forms or neither were given.
        if (integrated == absolute) Fail(rat, "give either velocity and turn, or position and yaw");
        for (auto& [key, value] : r.items())
            if (key != "velocity" && key != "turn" && key != "position" && key != "yaw")
                Fail(rat + "." + key, "unknown root key");
        // The root gets at least two samples even from constant curves, because a steady velocity
        // still changes the position.
        const int n = std::max(2, static_cast<int>(std::ceil(clip.length * rate - 1e-4f)) + 1);
        clip.rootPosition_.resize(n);
        clip.rootYaw_.resize(n);
        if (absolute) {
            CurveSource pos = r.contains("position") ? ReadCurve(r["position"], 3, clip.length, rat + ".position")
                                                   : CurveSource{};
            CurveSource yaw = r.contains("yaw") ? ReadCurve(r["yaw"], 1, clip.length, rat + ".yaw") : ScalarZero();
            Vec3 p0 = pos.Eval(0, clip.length, clip.loop);
            float y0 = yaw.Eval(0, clip.length, clip.loop).x;
            for (int s = 0; s < n; ++s) {
                float t = clip.length * s / (n - 1);
                // Taking off the starting value makes the travel begin at zero, as the integrated
                // form does.
                clip.rootPosition_[s] = pos.Eval(t, clip.length, clip.loop) - p0;
                clip.rootYaw_[s] = yaw.Eval(t, clip.length, clip.loop).x - y0;
            }
        } else {
            CurveSource vel = r.contains("velocity") ? ReadCurve(r["velocity"], 3, clip.length, rat + ".velocity")
                                                   : CurveSource{};
            CurveSource turn = r.contains("turn") ? ReadCurve(r["turn"], 1, clip.length, rat + ".turn") : ScalarZero();
            // Integrated in the turning root's axes, finely between samples.
            const int sub = 8;
            Vec3 p(0);
            float yaw = 0;
            clip.rootPosition_[0] = p;
            clip.rootYaw_[0] = 0;
            // At length 1 and rate 30 there are 30 intervals of 8 steps, so each step is 1/240 s.
            const float dt = clip.length / (n - 1) / sub;
            for (int s = 1; s < n; ++s) {
                for (int k = 0; k < sub; ++k) {
                    // Speed and turn are taken at the middle of the step, which follows a changing
                    // curve more closely than its start would.
                    float t = (clip.length * (s - 1)) / (n - 1) + (k + 0.5f) * dt;
                    float w = turn.Eval(t, clip.length, clip.loop).x;
                    // Moves along the heading halfway through this step's turn. The yaw must be
                    // advanced afterwards, or the step would count its own turn too much.
                    p += RotY(yaw + w * dt * 0.5f) * vel.Eval(t, clip.length, clip.loop) * dt;
                    yaw += w * dt;
                }
                clip.rootPosition_[s] = p;
                clip.rootYaw_[s] = yaw;
            }
        }
    }

    if (j.contains("events")) {
        const auto& ev = j["events"];
        if (!ev.is_array()) Fail(at + ".events", "expected a list");
        for (size_t i = 0; i < ev.size(); ++i) {
            std::string eat = at + ".events[" + std::to_string(i) + "]";
            const auto& e = ev[i];
            if (!e.is_object() || !e.contains("time") || !e.contains("function") || !e["function"].is_string())
                Fail(eat, "an event needs \"time\" and \"function\"");
            AnimationEvent a;
            for (auto& [key, value] : e.items()) {
                if (key == "time")
                    a.time = Number(value, eat + ".time");
                else if (key == "function")
                    a.functionName = value.get<std::string>();
                else if (key == "argument")
                    a.argument = value;
                else
                    Fail(eat + "." + key, "unknown event key");
            }
            // Uses the same small allowance as key times.
            if (a.time < 0 || a.time > clip.length + 1e-5f) Fail(eat + ".time", "outside the clip");
            clip.events.push_back(std::move(a));
        }
        // Events at the same time keep their order from the file.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// The pointer leads into the library's own list, so it is good only while the library lives and
// its list is unchanged. An unknown name gives null.
const AnimationClip* AnimationClipLibrary::Find(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

std::shared_ptr<const AnimationClipLibrary> AnimationClipLibrary::Parse(const std::string& text,
                                                                        const std::string& file) {
    nlohmann::json j = SceneReader::Parse(text, file);
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array())
        throw ContentError(file + ": a clip file is {\"clips\": [clip, ...]}");
    for (auto& [key, value] : j.items())
        if (key != "clips") throw ContentError(file + ": unknown key \"" + key + "\"");
    auto lib = std::make_shared<AnimationClipLibrary>();
    lib->file = file;
    const auto& clips = j["clips"];
    lib->clips.reserve(clips.size());
    for (size_t i = 0; i < clips.size(); ++i) {
        // The clips finished so far are passed in so that this one can mirror any of them.
        AnimationClip c = AnimationClip::Read(clips[i], lib->clips, file + ": clips[" + std::to_string(i) + "]");
        if (lib->Find(c.name)) throw ContentError(file + ": two clips are named \"" + c.name + "\"");
        lib->clips.push_back(std::move(c));
    }
    return lib;
}

namespace {
// The libraries one world has loaded, keyed by the path exactly as it was given.
struct ClipLibraries {
    std::unordered_map<std::string, std::shared_ptr<const AnimationClipLibrary>> byPath;
};
}  // namespace

std::shared_ptr<const AnimationClipLibrary> LoadClipLibrary(World& world, const std::string& contentPath) {
    auto& libs = world.RunState<ClipLibraries>();
    auto it = libs.byPath.find(contentPath);
    if (it != libs.byPath.end()) return it->second;
    // If reading or parsing throws, nothing has been stored yet, so the next call for this path
    // tries again.
    auto lib = AnimationClipLibrary::Parse(ReadContentFile(world.options().contentRoot, contentPath), contentPath);
    libs.byPath[contentPath] = lib;
    return lib;
}

}  // namespace engine
