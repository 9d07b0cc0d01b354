#pragma once
// ForwardRenderer: the forward renderer. It owns the shaders, the built-in
// textures and shapes and the font atlas, and draws a FrameData into the
// current framebuffer in this order:
//
//   1. the sky (or the camera's background colour), depth cleared;
//   2. opaque meshes, lit by the directional light, ambient and fog;
//   3. transparent meshes back to front, then particle billboards;
//   4. the user interface, the stand-in advertisement video, the top layer.
//
// It needs a current GL context for its whole life.

#include <memory>
#include <string>

#include "engine/render/FrameData.h"
#include "engine/render/Font.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShader.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class ForwardRenderer {
public:
    ForwardRenderer() = default;
    ~ForwardRenderer();
    ForwardRenderer(const ForwardRenderer&) = delete;
    ForwardRenderer& operator=(const ForwardRenderer&) = delete;

    /// Builds the shaders and built-ins for an ES (`gles`) or desktop
    /// context; false with `error` on a shader the driver refuses.
    bool Init(bool gles, std::string& error);

    /// Sends the frame's batches and any new glyphs to the GPU. Once a
    /// frame, before the first Draw of it.
    void Upload(FrameData& frame);
    /// Draws into the bound framebuffer of `width` x `height` pixels; the
    /// 2D layers are laid out for a screen of `screen` pixels and scaled.
    void Draw(const FrameData& frame, int width, int height, const Vec2& screen);

    /// A painter for a 2D layer of the frame.
    Painter2D Painter(SpriteBatch& layer) { return Painter2D(layer, &font_, &fontTexture_, &white_); }
    Font& font() { return font_; }
    bool fontLoaded() const { return font_.loaded(); }
    const std::string& fontError() const { return fontError_; }

    /// A unit cube centred on the origin (for debug shapes and tests).
    const GpuMesh& box() const { return box_; }
    const GpuTexture& white() const { return white_; }

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
    };
    /// Counts of the last Draw.
    const Stats& stats() const { return stats_; }

    /// Faces wound clockwise as seen from the front are front faces (the
    /// meshes' left-handed convention); back faces are culled when set. A
    /// mirroring transform (negative scale) turns the winding round, which
    /// the draw takes into account.
    bool cullBackFaces = true;

private:
    void DrawSky(const FrameData& frame);
    void DrawMeshes(const FrameData& frame, const std::vector<MeshDraw>& list);
    void DrawLayer(const SpriteBatch& layer, const Mat4& matrix);

    ShaderProgram lit_, sky_, sprite_, video_;
    struct LitUniforms {
        GLint model, viewProj, normalMatrix, uvTransform, texture, color, lightDir, lightColor,
            ambientSky, ambientGround, cameraPos, fogColor, fog;
    } litU_{};
    GLuint emptyVao_ = 0;
    GpuTexture white_;
    GpuTexture fontTexture_;
    GpuMesh box_;
    Font font_;
    std::string fontError_;
    Stats stats_;
};

}  // namespace engine
