/*
 * Turns a FrameData into OpenGL calls. Init builds the shader programs and the built-in textures
 * and cube once. Each frame then passes through Upload, which sends the sprite batches and changed
 * font atlas rows, and Draw, which can run more than once on the same data. Draw sets the depth,
 * blend and culling state that DrawMeshes and DrawLayer rely on, while DrawSky sets its own; all
 * of them add to the shared stats_.
 */
#include "engine/render/ForwardRenderer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/render/Shaders.h"

namespace engine {

namespace {

/// A unit cube with one quad a face, wound clockwise seen from outside.
void BuildBox(std::vector<MeshVertex>& v, std::vector<uint32_t>& idx) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must not be parallel to n, or the cross product below would be zero, so the y faces
        // take the x axis. For n = (1, 0, 0), u is (0, 1, 0) and w is (0, 0, 1), which puts the
        // first corner at (0.5, -0.5, -0.5).
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 w = glm::cross(n, u);
        uint32_t base = static_cast<uint32_t>(v.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vec2& c : corners)
            v.push_back(MeshVertex{(n + u * c.x + w * c.y) * 0.5f, n, (c + 1.0f) * 0.5f});
        uint32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        // In left-handed space a clockwise triangle's cross product points
        // at its viewer: flip the pair when it points inward.
        Vec3 a = v[base].position, b = v[base + 1].position, c = v[base + 2].position;
        if (glm::dot(glm::cross(b - a, c - a), n) < 0) {
            std::swap(tri[1], tri[2]);
            std::swap(tri[4], tri[5]);
        }
        idx.insert(idx.end(), tri, tri + 6);
    }
}

Vec3 Rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

}  // namespace

ForwardRenderer::~ForwardRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool ForwardRenderer::Init(bool gles, std::string& error) {
    if (!lit_.Build("lit", shaders::kLitVertex, shaders::kLitFragment, gles, error)) return false;
    if (!sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, gles, error)) return false;
    if (!sprite_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, gles, error))
        return false;
    if (!video_.Build("video", shaders::kVideoVertex, shaders::kVideoFragment, gles, error))
        return false;
    // The entries follow the declaration order of LitUniforms. All are GLint, so a swapped pair
    // would still compile and send values to the wrong uniform.
    litU_ = LitUniforms{lit_.Uniform("uModel"),       lit_.Uniform("uViewProj"),
                        lit_.Uniform("uNormalMatrix"), lit_.Uniform("uUvTransform"),
                        lit_.Uniform("uTexture"),      lit_.Uniform("uColor"),
                        lit_.Uniform("uLightDir"),     lit_.Uniform("uLightColor"),
                        lit_.Uniform("uAmbientSky"),   lit_.Uniform("uAmbientGround"),
                        lit_.Uniform("uCameraPos"),    lit_.Uniform("uFogColor"),
                        lit_.Uniform("uFog")};
    // A core profile context refuses to draw with no vertex array bound, even for the sky and
    // video triangles, which have no vertex buffers.
    glGenVertexArrays(1, &emptyVao_);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    white_.UploadRgba(1, 1, whitePixel, true, false);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    BuildBox(v, idx);
    box_.Upload(v, idx, false);
    fontTexture_.CreateSingleChannel(Font::kAtlasSize, Font::kAtlasSize);
    // A font that fails to load does not fail Init; callers can ask fontLoaded and fontError.
    if (!font_.Load(Font::DefaultPath(), fontError_)) font_.ClearDirty();
    return true;
}

void ForwardRenderer::Upload(FrameData& frame) {
    frame.billboards.Upload();
    frame.ui.Upload();
    frame.top.Upload();
    if (font_.dirty()) {
        // Whole rows are sent, so the bytes lie in one run. With dirtyTop 64 and dirtyBottom 96,
        // 32 rows go up, read from 64 * kAtlasSize bytes into the atlas at one byte a pixel.
        const int top = font_.dirtyTop();
        const int rows = font_.dirtyBottom() - top;
        fontTexture_.UpdateSingleChannel(
            0, top, Font::kAtlasSize, rows,
            font_.atlas().data() + static_cast<size_t>(top) * Font::kAtlasSize);
        font_.ClearDirty();
    }
}

void ForwardRenderer::Draw(const FrameData& frame, int width, int height, const Vec2& screen) {
    stats_ = Stats{};
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the write masks, so these are reset first; otherwise parts
    // of the old colour or depth could survive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color& bg = frame.view.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (frame.view.valid) {
        if (frame.lighting.sky) DrawSky(frame);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glFrontFace(GL_CW);
        if (cullBackFaces) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
        DrawMeshes(frame, frame.opaque);
        // The depth test stays on but depth writes go off: opaque meshes still hide what lies
        // behind them, while blended surfaces and billboards do not cut holes in one another.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawMeshes(frame, frame.transparent);
        glDisable(GL_CULL_FACE);
        DrawLayer(frame.billboards, frame.view.projection * frame.view.view);
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The origin is the bottom-left corner, with y up. The matrix depends on screen and the
    // viewport on width and height, so with a screen 800 wide and a target 1600 wide, x = 400
    // lands on pixel 800 and the layout scales with the target.
    const Mat4 pixels = glm::orthoLH_NO(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
    DrawLayer(frame.ui, pixels);
    if (frame.video) {
        // Without blending the triangle replaces the interface under it whatever alpha the shader
        // writes; the top layer needs blending back on afterwards.
        glDisable(GL_BLEND);
        video_.Use();
        glUniform1f(video_.Uniform("uTime"), frame.videoTime);
        glUniform1f(video_.Uniform("uAspect"), screen.y > 0 ? screen.x / screen.y : 1.0f);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glEnable(GL_BLEND);
    }
    DrawLayer(frame.top, pixels);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void ForwardRenderer::DrawSky(const FrameData& frame) {
    const LightingData& l = frame.lighting;
    Mat4 viewProj = frame.view.projection * frame.view.view;
    Mat4 inv = glm::inverse(viewProj);
    // With the depth test off GL writes no depth either, so the cleared depth is kept for the
    // meshes drawn over the sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3fv(sky_.Uniform("uCameraPos"), 1, &frame.view.position.x);
    Vec3 top = Rgb(l.skyTop), horizon = Rgb(l.skyHorizon), ground = Rgb(l.skyGround);
    glUniform3fv(sky_.Uniform("uTop"), 1, &top.x);
    glUniform3fv(sky_.Uniform("uHorizon"), 1, &horizon.x);
    glUniform3fv(sky_.Uniform("uGround"), 1, &ground.x);
    Vec3 sunDir = -l.direction;
    Vec3 sunColor = l.hasLight ? l.color : Vec3(0);
    glUniform3fv(sky_.Uniform("uSunDir"), 1, &sunDir.x);
    glUniform3fv(sky_.Uniform("uSunColor"), 1, &sunColor.x);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void ForwardRenderer::DrawMeshes(const FrameData& frame, const std::vector<MeshDraw>& list) {
    if (list.empty()) return;
    const LightingData& l = frame.lighting;
    lit_.Use();
    Mat4 viewProj = frame.view.projection * frame.view.view;
    glUniformMatrix4fv(litU_.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(litU_.texture, 0);
    Vec3 lightColor = l.hasLight ? l.color : Vec3(0);
    glUniform3fv(litU_.lightDir, 1, &l.direction.x);
    glUniform3fv(litU_.lightColor, 1, &lightColor.x);
    Vec3 ambientSky = Rgb(l.ambientSky), ambientGround = Rgb(l.ambientGround);
    glUniform3fv(litU_.ambientSky, 1, &ambientSky.x);
    glUniform3fv(litU_.ambientGround, 1, &ambientGround.x);
    glUniform3fv(litU_.cameraPos, 1, &frame.view.position.x);
    // Fog takes the colour that stands behind the meshes, so that distant ones fade into the
    // backdrop and not into a foreign tint.
    Vec3 fogColor = l.sky ? Rgb(l.skyHorizon) : Rgb(frame.view.background);
    glUniform3fv(litU_.fogColor, 1, &fogColor.x);
    glUniform2f(litU_.fog, l.fogStart, l.fogEnd);
    const GpuTexture* bound = nullptr;
    bool mirrored = false;
    for (const MeshDraw& d : list) {
        if (!d.mesh || !d.mesh->valid()) continue;
        glUniformMatrix4fv(litU_.model, 1, GL_FALSE, &d.model[0][0]);
        const glm::mat3 linear(d.model);
        // A negative determinant means the transform mirrors. A scale of (-1, 1, 1) gives -1, its
        // clockwise triangles arrive counter-clockwise, and the front face must switch or culling
        // would remove the wrong side.
        const bool flip = glm::determinant(linear) < 0;
        if (flip != mirrored) {
            glFrontFace(flip ? GL_CCW : GL_CW);
            mirrored = flip;
        }
        // Normals need the inverse transpose to stay perpendicular under uneven scale: a scale of
        // (2, 1, 1) multiplies a normal's x by 0.5.
        glm::mat3 normal = glm::inverseTranspose(linear);
        glUniformMatrix3fv(litU_.normalMatrix, 1, GL_FALSE, &normal[0][0]);
        glUniform4fv(litU_.uvTransform, 1, &d.uvTransform.x);
        glUniform4f(litU_.color, d.color.r, d.color.g, d.color.b, d.color.a);
        const GpuTexture* t = d.texture ? d.texture : &white_;
        if (t != bound) {
            t->Bind(0);
            bound = t;
        }
        d.mesh->Draw(d.firstIndex, d.indexCount);
        ++stats_.drawCalls;
        uint32_t count = d.indexCount ? d.indexCount : d.mesh->indexCount();
        stats_.triangles += static_cast<int>(count / 3);
    }
    // The next list starts by assuming GL_CW, so a last mirrored mesh must not leave its setting
    // behind.
    if (mirrored) glFrontFace(GL_CW);
}

void ForwardRenderer::DrawLayer(const SpriteBatch& layer, const Mat4& matrix) {
    if (layer.empty()) return;
    stats_.drawCalls += layer.Draw(sprite_, matrix);
    stats_.triangles += static_cast<int>(layer.triangleCount());
}

}  // namespace engine
