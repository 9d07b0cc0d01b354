#pragma once
// The renderer's GLSL sources, written in the subset GLSL ES 3.0 and desktop
// GLSL 3.30 share (no version line; ShaderSource adds it).
//
// Vertex attribute locations are fixed for every program:
//   0 position, 1 normal, 2 uv, 3 colour (normalised bytes).

namespace engine::shaders {

/// Lit opaque and transparent meshes: base colour times texture, one
/// directional light (Lambert), a sky/ground ambient term and distance fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;

/// The sky: a full-screen triangle, colour from the view direction, a sun
/// disc toward the light.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

/// Textured, coloured quads: the user interface, text (signed-distance
/// glyphs) and particle billboards.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

/// The stand-in advertisement video: moving colour over the whole screen.
extern const char* const kVideoVertex;
extern const char* const kVideoFragment;

}  // namespace engine::shaders
