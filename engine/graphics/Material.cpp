/*
 * Stores material properties, reads materials and textures from JSON, and generates the pixels of
 * procedural textures. A material keeps its textures in slots looked up by property name; getters
 * fall back to defaults, while setters create the slot and bump the revision. In scene data, a
 * file name goes through a cache held per world, so its users share one material, whereas an
 * inline object produces a separate one. GenerateTexture works from a Texture description alone
 * and needs neither a material nor a world.
 */
#include "engine/graphics/Material.h"

#include <cmath>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/data/SceneReader.h"

namespace engine {

// ------------------------------------------------------------------ material

const Material::TextureSlot* Material::FindSlot(std::string_view property) const {
    for (const auto& s : slots_)
        if (s.property == property) return &s;
    return nullptr;
}

// Adds an empty slot when the property has none. Adding one can reallocate slots_, so references
// and pointers to slots must not be kept across a call that may add another.
Material::TextureSlot& Material::Slot(std::string_view property) {
    for (auto& s : slots_)
        if (s.property == property) return s;
    TextureSlot slot;
    slot.property = std::string(property);
    slots_.push_back(std::move(slot));
    return slots_.back();
}

// Returns a reference to one shared empty texture when the slot is missing, so reading never adds
// a slot.
const Texture& Material::GetTexture(std::string_view property) const {
    static const Texture kNone;
    const TextureSlot* s = FindSlot(property);
    return s ? s->texture : kNone;
}

void Material::SetTexture(std::string_view property, Texture t) {
    Slot(property).texture = std::move(t);
    MarkChanged();
}

bool Material::HasProperty(std::string_view property) const { return FindSlot(property) != nullptr; }

Vec2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->offset : Vec2(0, 0);
}

// Creates the slot if needed, so HasProperty becomes true even though the slot has no texture yet.
void Material::SetTextureOffset(std::string_view property, const Vec2& offset) {
    Slot(property).offset = offset;
    MarkChanged();
}

Vec2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->scale : Vec2(1, 1);
}

void Material::SetTextureScale(std::string_view property, const Vec2& scale) {
    Slot(property).scale = scale;
    MarkChanged();
}

// Keys left out keep the values m already has. Texture keys go through the setters, which find or
// create the main slot, so texture, offset and scale may come in any order.
void Material::Read(const nlohmann::json& j, Material& m, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a material is an object or a material file name, got " + detail::KindOf(j));
    std::string field = ctx.field;
    for (auto& [key, value] : j.items()) {
        // Extends the field path so an error names the exact key, for example a parent field
        // followed by .color. The caller's path is put back after the loop.
        ctx.field = field + "." + key;
        if (key == "name") {
            FieldCodec<std::string>::Read(value, m.name, ctx);
        } else if (key == "color") {
            FieldCodec<Color>::Read(value, m.color, ctx);
        } else if (key == "shader") {
            FieldCodec<std::string>::Read(value, m.shader, ctx);
        } else if (key == "texture") {
            Texture t;
            FieldCodec<Texture>::Read(value, t, ctx);
            m.SetMainTexture(std::move(t));
        } else if (key == "textureOffset") {
            Vec2 o;
            FieldCodec<Vec2>::Read(value, o, ctx);
            m.SetMainTextureOffset(o);
        } else if (key == "textureScale") {
            Vec2 o;
            FieldCodec<Vec2>::Read(value, o, ctx);
            m.SetTextureScale(kMainTex, o);
        } else {
            ctx.Fail("unknown material key");
        }
    }
    ctx.field = field;
    m.MarkChanged();
}

// ------------------------------------------------------------------ codecs

void FieldCodec<Texture>::Read(const nlohmann::json& j, Texture& v, LoadContext& ctx) {
    // Starts from defaults so that nothing of the previous texture, such as its path or seed,
    // survives into the new one.
    v = Texture{};
    if (j.is_string()) {
        v.path = j.get<std::string>();
        // Refuse paths that leave the content folder now, not at draw time.
        try {
            // Called only for its exception; the resolved path is discarded and v keeps the path
            // as written. The catch turns the exception into an error reported through ctx.
            ResolveContentPath(ctx.world().options().contentRoot, v.path);
        } catch (const std::exception& e) {
            ctx.Fail(e.what());
        }
        return;
    }
    if (!j.is_object() || !j.contains("procedural"))
        ctx.Fail("expected an image path or {\"procedural\": pattern, ...}, got " + detail::KindOf(j));
    std::string field = ctx.field;
    for (auto& [key, value] : j.items()) {
        ctx.field = field + "." + key;
        if (key == "procedural") {
            FieldCodec<std::string>::Read(value, v.procedural, ctx);
            static const char* const kPatterns[] = {"checker", "stripes", "noise", "clouds", "gradient"};
            bool known = false;
            for (const char* p : kPatterns) known = known || v.procedural == p;
            if (!known)
                ctx.Fail("unknown pattern \"" + v.procedural +
                         "\" (one of: checker, stripes, noise, clouds, gradient)");
        } else if (key == "colorA") {
            FieldCodec<Color>::Read(value, v.colorA, ctx);
        } else if (key == "colorB") {
            FieldCodec<Color>::Read(value, v.colorB, ctx);
        } else if (key == "size") {
            FieldCodec<int>::Read(value, v.size, ctx);
            if (v.size < 1 || v.size > 2048) ctx.Fail("size must be 1..2048");
        } else if (key == "cells") {
            FieldCodec<float>::Read(value, v.cells, ctx);
            // Written as a negated comparison so that NaN is refused as well.
            if (!(v.cells > 0)) ctx.Fail("cells must be above 0");
        } else if (key == "seed") {
            FieldCodec<uint32_t>::Read(value, v.seed, ctx);
        } else {
            ctx.Fail("unknown texture key");
        }
    }
    ctx.field = field;
}

namespace {
struct MaterialLibrary {
    std::unordered_map<std::string, std::shared_ptr<Material>> byPath;
};
}  // namespace

// The cache key is the path text as given, so two spellings of one file would load two materials.
// An entry is added only after reading has finished, and the map's shared pointer keeps the
// material alive even when no renderer uses it.
std::shared_ptr<Material> LoadSharedMaterial(World& world, const std::string& contentPath) {
    auto& lib = world.RunState<MaterialLibrary>();
    auto it = lib.byPath.find(contentPath);
    if (it != lib.byPath.end()) return it->second;
    std::string text = ReadContentFile(world.options().contentRoot, contentPath);
    nlohmann::json j = SceneReader::Parse(text, contentPath);
    LoadContext ctx(world, contentPath);
    auto m = std::make_shared<Material>();
    Material::Read(j, *m, ctx);
    if (m->name.empty()) m->name = contentPath;
    lib.byPath[contentPath] = m;
    return m;
}

// Null means no material, a string names a shared file, and anything else is read as a new
// material. That one is assigned to v only after Read returns.
void FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& v,
                                                 LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (j.is_string()) {
        try {
            v = LoadSharedMaterial(ctx.world(), j.get<std::string>());
        } catch (const ContentError& e) {
            ctx.Fail(e.what());
        }
        return;
    }
    auto m = std::make_shared<Material>();
    Material::Read(j, *m, ctx);
    v = std::move(m);
}

// ------------------------------------------------------------------ textures

namespace {

// Unsigned arithmetic wraps by definition, so equal coordinates and seed give the same value on
// every platform.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Gives a repeatable value from 0 to 1 for a grid point. The remainder keeps the sign of x in C++,
// hence the added period: with period 8, -1 becomes 7 and 8 becomes 0. The period must be at least
// 1.
float Lattice(int x, int y, int period, uint32_t seed) {
    // Wrapped so generated textures tile.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFF) / 65535.0f;
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return math::LerpUnclamped(math::LerpUnclamped(a, b, fx), math::LerpUnclamped(c, d, fx), fy);
}

// Clamps before scaling, so out-of-range colours cannot wrap around in a byte; 0.5 rounds to 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

}  // namespace

bool GenerateTexture(const Texture& t, std::vector<uint8_t>& rgba, int& width, int& height) {
    const std::string& p = t.procedural;
    if (p != "checker" && p != "stripes" && p != "noise" && p != "clouds" && p != "gradient") return false;
    // Clamped again because a Texture built in code has not passed the codec's size check.
    const int n = std::clamp(t.size, 1, 2048);
    width = height = n;
    rgba.resize(static_cast<size_t>(n) * n * 4);
    // Noise can only tile over a whole number of cells, so 8.4 becomes 8 and 0.3 becomes 1.
    // Checker and stripes use the unrounded cells value.
    const int period = std::max(1, static_cast<int>(std::lround(t.cells)));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Samples pixel centres, so u and v stay strictly between 0 and 1.
            float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
            float k = 0;  // 0: colour A, 1: colour B
            if (p == "checker") {
                int cx = static_cast<int>(u * t.cells), cy = static_cast<int>(v * t.cells);
                // Neighbouring cells differ in parity. With 64 pixels and 8 cells, pixel (8, 0)
                // falls in cell (1, 0), whose sum is odd, and gets colour B.
                k = static_cast<float>((cx + cy) & 1);
            } else if (p == "stripes") {
                k = static_cast<float>(static_cast<int>(v * t.cells) & 1);
            } else if (p == "gradient") {
                k = v;
            } else if (p == "noise") {
                k = ValueNoise(u * period, v * period, period, t.seed);
            } else {  // clouds: a few octaves of noise, thresholded softly
                float sum = 0, amp = 0.5f;
                int per = period;
                for (int o = 0; o < 4; ++o) {
                    // Coordinates and period double together, so every octave still tiles, and the
                    // shifted seed gives each its own pattern. The weights 0.5, 0.25, 0.125 and
                    // 0.0625 keep the sum at or below 0.9375.
                    sum += amp * ValueNoise(u * per, v * per, per, t.seed + o);
                    amp *= 0.5f;
                    per *= 2;
                }
                // Sums up to 0.35 become pure colour A and sums from 0.75 pure colour B; 0.55
                // gives an even mix.
                k = math::Clamp01((sum - 0.35f) * 2.5f);
            }
            size_t i = (static_cast<size_t>(y) * n + x) * 4;
            rgba[i + 0] = Channel(math::LerpUnclamped(t.colorA.r, t.colorB.r, k));
            rgba[i + 1] = Channel(math::LerpUnclamped(t.colorA.g, t.colorB.g, k));
            rgba[i + 2] = Channel(math::LerpUnclamped(t.colorA.b, t.colorB.b, k));
            rgba[i + 3] = Channel(math::LerpUnclamped(t.colorA.a, t.colorB.a, k));
        }
    }
    return true;
}

}  // namespace engine
