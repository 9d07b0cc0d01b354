#pragma once
// FrameData: everything one picture needs, gathered from the scene by the
// render system and drawn by the ForwardRenderer. The same data draws the screen
// and, at a larger size, any capture requested in the frame.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GlResources.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

struct ViewData {
    bool valid = false;  ///< false: no camera; only the background and 2D layers
    Mat4 view{1};
    Mat4 projection{1};
    Vec3 position{0};
    Color background{0.1f, 0.1f, 0.12f, 1};
};

struct LightingData {
    Vec3 direction = math::Normalized(Vec3(0.4f, -1.0f, 0.3f));  ///< the way the light travels
    Vec3 color{1.0f, 0.96f, 0.9f};  ///< colour times intensity
    bool hasLight = false;           ///< false: ambient only, no sun in the sky
    Color ambientSky{0.42f, 0.46f, 0.52f, 1};
    Color ambientGround{0.22f, 0.2f, 0.18f, 1};
    bool sky = true;  ///< false: the camera's background colour fills the back
    Color skyTop{0.22f, 0.38f, 0.66f, 1};
    Color skyHorizon{0.7f, 0.78f, 0.86f, 1};
    Color skyGround{0.3f, 0.29f, 0.27f, 1};
    float fogStart = 60.0f;   ///< metres; fog is off when end <= start
    float fogEnd = 400.0f;
};

struct MeshDraw {
    const GpuMesh* mesh = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;  ///< 0: the whole mesh
    Mat4 model{1};
    Color color{1, 1, 1, 1};
    const GpuTexture* texture = nullptr;  ///< null: plain white
    Vec4 uvTransform{1, 1, 0, 0};         ///< texture scale xy, offset zw
    float viewDepth = 0;                  ///< distance along the view, for sorting
};

struct FrameData {
    ViewData view;
    LightingData lighting;
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> transparent;  ///< drawn back to front after the opaque ones
    SpriteBatch billboards;             ///< world-space quads (particles)
    SpriteBatch ui;                     ///< the user interface, screen pixels
    bool video = false;                 ///< a stand-in advertisement covers the screen
    float videoTime = 0;                ///< seconds into it, drives its motion
    SpriteBatch top;                    ///< above everything: the video's texts, debug overlay

    void Clear() {
        view = ViewData{};
        opaque.clear();
        transparent.clear();
        billboards.Clear();
        ui.Clear();
        video = false;
        top.Clear();
    }
};

}  // namespace engine
