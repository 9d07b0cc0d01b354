/*
 * Turns sprite names into shared sprites and keeps them with their textures for the world. Load
 * looks in the cache first, then lets the form of the name choose between a builtin drawing, a
 * JSON drawing and an image file with an optional region. Newly made pixels pass through
 * AddTexture, which gives them the id that FindTexture later resolves. A failed load returns an
 * empty reference with a reason and caches no sprite, so the same name is tried afresh next time.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/ui/SpriteArt.h"

namespace engine {

namespace {

constexpr const char* kBuiltin = "builtin/";

// The reason is dropped when the caller passed no string to hold it.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// A disc with a one-pixel soft edge, white on transparent.
std::vector<uint8_t> Disc(int size, float innerRadius) {
    // Colour bytes stay at 255 even where the disc is transparent, so blending between
    // neighbouring pixels brings in no dark fringe; only alpha is written below.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    float c = size * 0.5f, r = size * 0.5f - 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // For size 64 the radius is 31.5: alpha is full up to distance 31, half at 31.5 and
            // gone at 32. The inner edge of a ring fades the same way around innerRadius.
            float outer = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            float inner = innerRadius > 0 ? std::clamp(d - innerRadius + 0.5f, 0.0f, 1.0f) : 1.0f;
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] =
                static_cast<uint8_t>(outer * inner * 255.0f + 0.5f);
        }
    return px;
}

// A rounded rectangle meant to be sliced: corners of radius 8 in a 32 pixel
// square.
std::vector<uint8_t> RoundedSquare(int size, float radius) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            // Clamping finds the nearest point of the inner square, 8..24 for size 32 and radius
            // 8. Beside a straight edge the outermost pixel centre is 7.5 away and stays opaque;
            // at the corner it is about 10.6 away and becomes transparent.
            float cx = std::clamp(fx, radius, size - radius);
            float cy = std::clamp(fy, radius, size - radius);
            float d = std::hypot(fx - cx, fy - cy);
            float a = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    return px;
}

bool ReadRect(const nlohmann::json& j, int out[4]) {
    if (!j.is_array() || j.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return false;
        // Fractions are cut off, so 10.7 reads as 10.
        out[i] = static_cast<int>(j[i].get<double>());
    }
    return true;
}

// Fractions are kept here, but negative insets are refused. A failure can leave the first values
// already written, so the caller must drop the result.
bool ReadBorder(const nlohmann::json& j, Vec4& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!j[i].is_number() || j[i].get<double>() < 0) return false;
        out[i] = static_cast<float>(j[i].get<double>());
    }
    return true;
}

}  // namespace

// In a texture 256 wide, a region at x 32 starts at u 0.125. Without a usable texture, uvMin and
// uvMax give 0 and 1, the full range, and avoid dividing by zero.
Vec2 Sprite::uvMin() const {
    if (!texture || texture->width == 0 || texture->height == 0) return Vec2(0);
    return Vec2(static_cast<float>(x) / texture->width, static_cast<float>(y) / texture->height);
}

Vec2 Sprite::uvMax() const {
    if (!texture || texture->width == 0 || texture->height == 0) return Vec2(1);
    return Vec2(static_cast<float>(x + width) / texture->width,
                static_cast<float>(y + height) / texture->height);
}

SpriteLibrary::SpriteLibrary(World& world) : WorldSystem(world) {}

SpriteLibrary& SpriteLibrary::Get() { return World::Current().System<SpriteLibrary>(); }

std::shared_ptr<SpriteTexture> SpriteLibrary::AddTexture(std::string name, int width, int height,
                                                   std::vector<uint8_t> pixels) {
    auto t = std::make_shared<SpriteTexture>();
    t->name = std::move(name);
    t->width = width;
    t->height = height;
    t->pixels = std::move(pixels);
    // Ids are list positions plus one, which leaves 0 for "no texture". The list must only grow:
    // removing or reordering entries would make ids held by sprites point at other textures.
    t->id = static_cast<uint32_t>(textures_.size() + 1);
    textures_.push_back(t);
    // A repeated name points to the new texture from here on, while the older one stays in the
    // list under its own id for sprites still using it.
    textureByName_[t->name] = t;
    return t;
}

const SpriteTexture* SpriteLibrary::FindTexture(uint32_t id) const {
    if (id == 0 || id > textures_.size()) return nullptr;
    return textures_[id - 1].get();
}

// The byte count must match the size exactly, or nothing is stored. Replacing a name affects later
// lookups only; references already handed out keep the old sprite.
SpriteRef SpriteLibrary::Create(const std::string& name, int width, int height,
                                std::vector<uint8_t> rgba, Vec4 border) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return nullptr;
    auto tex = AddTexture(name, width, height, std::move(rgba));
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    s->width = width;
    s->height = height;
    s->border = border;
    sprites_[name] = s;
    return s;
}

SpriteRef SpriteLibrary::LoadBuiltin(const std::string& name, std::string* error) {
    std::string what = name.substr(std::string(kBuiltin).size());
    if (what == "White") return Create(name, 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    if (what == "Circle") return Create(name, 64, 64, Disc(64, 0));
    if (what == "Ring") return Create(name, 64, 64, Disc(64, 26));
    // The inset of 10 is larger than the corner radius of 8, so slicing leaves the whole rounded
    // corner unstretched.
    if (what == "Panel") return Create(name, 32, 32, RoundedSquare(32, 8), Vec4(10));
    Fail(error, "unknown sprite \"" + name + "\" (the runtime draws builtin/White, builtin/Circle, "
                "builtin/Ring and builtin/Panel)");
    return nullptr;
}

SpriteRef SpriteLibrary::LoadFile(const std::string& file, const std::string& region,
                                  const std::string& name, std::string* error) {
    const std::filesystem::path root = world().options().contentRoot;
    std::shared_ptr<SpriteTexture> tex;
    // Regions of one image share its texture: after "Icons.png#Gun", loading "Icons.png#Key"
    // decodes nothing and only reads the side file again.
    if (auto it = textureByName_.find(file); it != textureByName_.end()) {
        tex = it->second;
    } else {
        std::string bytes;
        try {
            bytes = ReadContentFile(root, file);
        } catch (const std::exception& e) {
            Fail(error, e.what());
            return nullptr;
        }
        int w = 0, h = 0, channels = 0;
        // The final 4 asks for RGBA whatever the file holds, which is why the copy below counts
        // four bytes a pixel. The channels value reports the file's own count and is not used.
        unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &w, &h, &channels, 4);
        if (!data) {
            Fail(error, file + ": not a readable image (" + std::string(stbi_failure_reason()) + ")");
            return nullptr;
        }
        std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
        tex = AddTexture(file, w, h, std::move(px));
    }

    // The optional side file: a border for the whole image and named regions.
    nlohmann::json side;
    // "sprites/Icons.png" gives "sprites/Icons.json".
    std::string sideName = file.substr(0, file.rfind('.')) + ".json";
    bool hasSide = false;
    try {
        std::filesystem::path sidePath = ResolveContentPath(root, sideName);
        if (std::filesystem::exists(sidePath)) {
            // With exceptions turned off, bad JSON comes back as a discarded value and is reported
            // under the side file's name.
            side = nlohmann::json::parse(ReadContentFile(root, sideName), nullptr, false);
            if (side.is_discarded() || !side.is_object()) {
                Fail(error, sideName + ": not a JSON object");
                return nullptr;
            }
            hasSide = true;
        }
    } catch (const std::exception& e) {
        Fail(error, e.what());
        return nullptr;
    }

    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    s->width = tex->width;
    s->height = tex->height;
    // This runs before the region is looked at, so a bad border for the whole image also fails a
    // load of one region.
    if (hasSide && side.contains("border") && !ReadBorder(side["border"], s->border)) {
        Fail(error, sideName + ": border: expected [left, bottom, right, top] in pixels");
        return nullptr;
    }
    if (!region.empty()) {
        if (!hasSide || !side.contains("regions") || !side["regions"].is_object() ||
            !side["regions"].contains(region)) {
            Fail(error, sideName + ": no region \"" + region + "\"");
            return nullptr;
        }
        const nlohmann::json& r = side["regions"][region];
        // A region is either the bare array or an object with "rect"; an object without it falls
        // through to ReadRect, which refuses it.
        const nlohmann::json& rect = r.is_object() && r.contains("rect") ? r["rect"] : r;
        int v[4];
        if (!ReadRect(rect, v)) {
            Fail(error, sideName + ": region \"" + region + "\": expected [x, y, width, height]");
            return nullptr;
        }
        // In an image 256 wide, x 200 with width 64 would end at 264 and is refused, so texture
        // coordinates stay within 0..1.
        if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > tex->width ||
            v[1] + v[3] > tex->height) {
            Fail(error, sideName + ": region \"" + region + "\" lies outside the " +
                            std::to_string(tex->width) + " x " + std::to_string(tex->height) +
                            " image");
            return nullptr;
        }
        s->x = v[0];
        s->y = v[1];
        s->width = v[2];
        s->height = v[3];
        // A region does not inherit the whole image's border, whose insets belong to other edges;
        // it has its own or none.
        s->border = Vec4(0);
        if (r.is_object() && r.contains("border") && !ReadBorder(r["border"], s->border)) {
            Fail(error, sideName + ": region \"" + region + "\": bad border");
            return nullptr;
        }
    }
    // The key is the full name with its "#region" part, so each region has its own entry.
    sprites_[name] = s;
    return s;
}

// Reading, parsing and drawing report trouble by exceptions, which become an error text here as
// for the other kinds of sprite.
SpriteRef SpriteLibrary::LoadArt(const std::string& file, std::string* error) {
    try {
        // Drawing keeps the sprite in this library under its file's name.
        return SpriteArt::LoadFile(world(), file, file);
    } catch (const std::exception& e) {
        Fail(error, e.what());
        return nullptr;
    }
}

// The cache comes first, so a sprite added through Create wins over a file of the same name. The
// ".json" test must precede the file path, which would try to decode the drawing as an image.
SpriteRef SpriteLibrary::Load(const std::string& name, std::string* error) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    if (name.rfind(kBuiltin, 0) == 0) return LoadBuiltin(name, error);
    if (name.ends_with(".json")) return LoadArt(name, error);
    size_t hash = name.find('#');
    std::string file = name.substr(0, hash);
    // "sprites/Icons.png#Gun" splits into the file and "Gun". Without a '#', the substr above
    // returns the whole name and the region is empty, meaning the whole image.
    std::string region = hash == std::string::npos ? "" : name.substr(hash + 1);
    // Without this check a trailing '#' would pass as a request for the whole image.
    if (hash != std::string::npos && region.empty()) {
        Fail(error, "sprite \"" + name + "\" names no region after '#'");
        return nullptr;
    }
    return LoadFile(file, region, name, error);
}

void FieldCodec<SpriteRef>::Read(const nlohmann::json& j, SpriteRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    // The string read below counts on Fail not returning.
    if (!j.is_string()) ctx.Fail("expected a sprite name, got " + detail::KindOf(j));
    std::string error;
    SpriteRef s = ctx.world().System<SpriteLibrary>().Load(j.get<std::string>(), &error);
    if (!s) ctx.Fail(error);
    v = s;
}

REGISTER_WORLD_SYSTEM(SpriteLibrary, 310);

}  // namespace engine
