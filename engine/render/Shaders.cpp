/*
 * Holds the GLSL for four programs, each a vertex and fragment pair joined by matching out and in
 * names. The lit and sprite pairs read vertex attributes, while the sky and video pairs build one
 * covering triangle from gl_VertexID and need no vertex data. Uniform names, attribute locations
 * and mode numbers are a contract with the C++ that sets them, so both sides must change together.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// uUvTransform holds the scale in xy and the offset in zw: scale 2 and offset 0.5 take u = 0.25 to
// 1.0. The world position is passed on because fog is measured from it.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vColor = aColor;
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// uLightDir is the way the light travels, hence the minus sign. The ambient mix follows n.y: 1
// gives the sky colour, -1 the ground colour, 0 an even blend. uFog is start and end distance; an
// end not beyond the start turns fog off and avoids dividing by zero. With 10 and 50, a point 30
// away is half fogged.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor * vColor;
    // The normal as the mesh gives it: no flip by facing, so meshes lit
    // right whatever their winding.
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 colour = base.rgb * (ambient + uLightColor * diffuse);
    if (uFog.y > uFog.x) {
        float f = clamp((length(vWorld - uCameraPos) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        colour = mix(colour, uFogColor, f);
    }
    fragColor = vec4(colour, base.a);
}
)";

// Vertex ids 0, 1 and 2 give clip corners (-1, -1), (3, -1) and (-1, 3), one triangle covering the
// screen. The direction stays unnormalised so that it interpolates correctly; the fragment stage
// normalises it.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPos;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// uSunDir points towards the sun, so its sign is opposite to the lit shader's uLightDir. Both
// halves start from uHorizon at d.y = 0, which leaves no seam, and exponents below 1 make the
// colour leave the horizon quickly. The power of 900 is the tight disc, the power of 12 the wide
// glow.
const char* const kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 d = normalize(vDirection);
    vec3 colour;
    if (d.y >= 0.0)
        colour = mix(uHorizon, uTop, pow(d.y, 0.55));
    else
        colour = mix(uHorizon, uGround, pow(-d.y, 0.35));
    float s = max(dot(d, uSunDir), 0.0);
    colour += uSunColor * (pow(s, 900.0) * 3.0 + pow(s, 12.0) * 0.18);
    fragColor = vec4(colour, 1.0);
}
)";

// Location 1 is skipped because sprites have no normal; 0, 2 and 3 match what SpriteBatch::Upload
// sets.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// uMode carries the SpriteMode value. The lower clamp on w keeps the two smoothstep edges apart
// where the distance field is flat. Particles fade by a * a * (3 - 2a), so halfway out alpha is
// half and the quad's corners are clear.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    if (uMode == 1) {
        // Signed-distance glyphs: the edge sits at 0.5, softened by one
        // screen pixel whatever the scale.
        float d = t.r;
        float w = clamp(fwidth(d) * 0.75, 0.002, 0.25);
        float a = smoothstep(0.5 - w, 0.5 + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    } else if (uMode == 2) {
        // Soft round particles.
        float r = length(vUv * 2.0 - 1.0);
        float a = clamp(1.0 - r, 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * a * a * (3.0 - 2.0 * a));
    } else {
        fragColor = t * vColor;
    }
}
)";

// vUv runs from 0 to 2 over the triangle, so the visible part spans 0 to 1.
const char* const kVideoVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uAspect widens x so the pattern isn't stretched. The vignette falls from 1 at the centre to
// about 0.61 in the corners.
const char* const kVideoFragment = R"(
in vec2 vUv;
uniform float uTime;
uniform float uAspect;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 p = (vUv - 0.5) * vec2(uAspect, 1.0) * 3.0;
    float v = sin(p.x * 2.1 + uTime * 1.3) + sin(p.y * 2.7 - uTime * 0.9) +
              sin(length(p + vec2(sin(uTime * 0.5), cos(uTime * 0.4))) * 3.5 - uTime * 2.0);
    vec3 colour = 0.5 + 0.5 * cos(vec3(0.0, 2.1, 4.2) + v * 1.2 + uTime * 0.3);
    // Darker towards the edges, so the text in front stays readable.
    float vignette = 1.0 - 0.55 * length(vUv - 0.5);
    fragColor = vec4(colour * 0.75 * vignette, 1.0);
}
)";

}  // namespace engine::shaders
