// Collects a directional light's shadow map into a screen-space texture: each pixel's position is
// rebuilt from the camera's depth texture and the view ray (the quad's normals), placed in the
// light's cascade (by the cascade spheres when the fade type is the stable-fit sphere's, else by
// view depth), compared with the map by the sampler and written as the light that reaches it: 1
// lit, the shadow strength's complement in shadow, fading to 1 towards the shadow distance.
// Soft shadows take the second sub-shader, which filters each comparison over the 5 x 5 texels
// around the pixel's place in the map.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-PrePassCollectShadows" {
    SubShader {
        Pass {
            ZWrite Off ZTest Always Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec3 ray;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2DShadow _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
in vec3 ray;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    float lit = texture(_ShadowMapTexture, coord.xyz);
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec3 ray;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 tolva_ShadowSplitSpheres0;
uniform highp vec4 tolva_ShadowSplitSpheres1;
uniform highp vec4 tolva_ShadowSplitSpheres2;
uniform highp vec4 tolva_ShadowSplitSpheres3;
uniform highp vec4 tolva_ShadowSplitSqRadii;
uniform highp vec4 tolva_ShadowFadeCenterAndType;
uniform highp vec4 _LightShadowData;
in highp vec3 ray;
in highp vec2 uv;
out highp vec4 tolva_FragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 vpos = ray * linear01;
    highp vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    highp vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    float lit = texture(_ShadowMapTexture, coord.xyz);
    highp float shadow = mix(_LightShadowData.x, 1.0, lit);
    highp float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 100
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec3 ray;
varying highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    ray = _glesNormal;
    uv = _glesMultiTexCoord0;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
// Without shadow samplers the map holds plain depth: compared here.
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) ((coord).z <= texture2D(_ShadowMapTexture, (coord).xy).r ? 1.0 : 0.0)
#endif
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
varying vec3 ray;
varying vec2 uv;
void main()
{
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    float lit = SAMPLE_SHADOW(coord.xyz);
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    gl_FragColor = vec4(shadow);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec3 ray;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2DShadow _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
in vec3 ray;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    float lit = texture(_ShadowMapTexture, coord.xyz);
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec3 ray;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 tolva_ShadowSplitSpheres0;
uniform highp vec4 tolva_ShadowSplitSpheres1;
uniform highp vec4 tolva_ShadowSplitSpheres2;
uniform highp vec4 tolva_ShadowSplitSpheres3;
uniform highp vec4 tolva_ShadowSplitSqRadii;
uniform highp vec4 tolva_ShadowFadeCenterAndType;
uniform highp vec4 _LightShadowData;
in highp vec3 ray;
in highp vec2 uv;
out highp vec4 tolva_FragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 vpos = ray * linear01;
    highp vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    highp vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    float lit = texture(_ShadowMapTexture, coord.xyz);
    highp float shadow = mix(_LightShadowData.x, 1.0, lit);
    highp float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles " {
"#version 100
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec3 ray;
varying highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    ray = _glesNormal;
    uv = _glesMultiTexCoord0;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
// Without shadow samplers the map holds plain depth: compared here.
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) ((coord).z <= texture2D(_ShadowMapTexture, (coord).xy).r ? 1.0 : 0.0)
#endif
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
varying vec3 ray;
varying vec2 uv;
void main()
{
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    float lit = SAMPLE_SHADOW(coord.xyz);
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    gl_FragColor = vec4(shadow);
}
#endif
" }
            }
        }
    }
    SubShader {
        Tags { "ShadowmapFilter" = "PCF_5x5" }
        Pass {
            ZWrite Off ZTest Always Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec3 ray;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2DShadow _ShadowMapTexture;
uniform vec4 _ShadowMapTexture_TexelSize;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
in vec3 ray;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    // 5 x 5 comparisons a texel apart, each filtered bilinearly, weighted equally
    vec2 texel = abs(_ShadowMapTexture_TexelSize.xy);
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
    lit *= 1.0 / 25.0;
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec3 ray;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ShadowMapTexture_TexelSize;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 tolva_ShadowSplitSpheres0;
uniform highp vec4 tolva_ShadowSplitSpheres1;
uniform highp vec4 tolva_ShadowSplitSpheres2;
uniform highp vec4 tolva_ShadowSplitSpheres3;
uniform highp vec4 tolva_ShadowSplitSqRadii;
uniform highp vec4 tolva_ShadowFadeCenterAndType;
uniform highp vec4 _LightShadowData;
in highp vec3 ray;
in highp vec2 uv;
out highp vec4 tolva_FragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 vpos = ray * linear01;
    highp vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    highp vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    // 5 x 5 comparisons a texel apart, each filtered bilinearly, weighted equally
    vec2 texel = abs(_ShadowMapTexture_TexelSize.xy);
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
    lit *= 1.0 / 25.0;
    highp float shadow = mix(_LightShadowData.x, 1.0, lit);
    highp float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 100
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec3 ray;
varying highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    ray = _glesNormal;
    uv = _glesMultiTexCoord0;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
// Without shadow samplers the map holds plain depth: compared here.
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) ((coord).z <= texture2D(_ShadowMapTexture, (coord).xy).r ? 1.0 : 0.0)
#endif
precision highp float;
uniform vec4 _ShadowMapTexture_TexelSize;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
varying vec3 ray;
varying vec2 uv;
void main()
{
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    // 5 x 5 comparisons a texel apart, each filtered bilinearly, weighted equally
    vec2 texel = abs(_ShadowMapTexture_TexelSize.xy);
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += SAMPLE_SHADOW(vec3(coord.xy + vec2(x, y) * texel, coord.z));
    lit *= 1.0 / 25.0;
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    gl_FragColor = vec4(shadow);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec3 ray;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2DShadow _ShadowMapTexture;
uniform vec4 _ShadowMapTexture_TexelSize;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
in vec3 ray;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float depth = texture(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    // 5 x 5 comparisons a texel apart, each filtered bilinearly, weighted equally
    vec2 texel = abs(_ShadowMapTexture_TexelSize.xy);
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
    lit *= 1.0 / 25.0;
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec3 ray;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    ray = in_NORMAL0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ShadowMapTexture_TexelSize;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 tolva_ShadowSplitSpheres0;
uniform highp vec4 tolva_ShadowSplitSpheres1;
uniform highp vec4 tolva_ShadowSplitSpheres2;
uniform highp vec4 tolva_ShadowSplitSpheres3;
uniform highp vec4 tolva_ShadowSplitSqRadii;
uniform highp vec4 tolva_ShadowFadeCenterAndType;
uniform highp vec4 _LightShadowData;
in highp vec3 ray;
in highp vec2 uv;
out highp vec4 tolva_FragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 vpos = ray * linear01;
    highp vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    highp vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    // 5 x 5 comparisons a texel apart, each filtered bilinearly, weighted equally
    vec2 texel = abs(_ShadowMapTexture_TexelSize.xy);
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += texture(_ShadowMapTexture, vec3(coord.xy + vec2(x, y) * texel, coord.z));
    lit *= 1.0 / 25.0;
    highp float shadow = mix(_LightShadowData.x, 1.0, lit);
    highp float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    tolva_FragColor = vec4(shadow);
}
#endif
" }
                SubProgram "gles " {
"#version 100
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute highp vec3 _glesNormal;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec3 ray;
varying highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    ray = _glesNormal;
    uv = _glesMultiTexCoord0;
}
#endif
#ifdef FRAGMENT
#ifdef GL_EXT_shadow_samplers
#extension GL_EXT_shadow_samplers : enable
uniform lowp sampler2DShadow _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) shadow2DEXT(_ShadowMapTexture, coord)
#else
// Without shadow samplers the map holds plain depth: compared here.
uniform highp sampler2D _ShadowMapTexture;
#define SAMPLE_SHADOW(coord) ((coord).z <= texture2D(_ShadowMapTexture, (coord).xy).r ? 1.0 : 0.0)
#endif
precision highp float;
uniform vec4 _ShadowMapTexture_TexelSize;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 tolva_ShadowSplitSpheres0;
uniform vec4 tolva_ShadowSplitSpheres1;
uniform vec4 tolva_ShadowSplitSpheres2;
uniform vec4 tolva_ShadowSplitSpheres3;
uniform vec4 tolva_ShadowSplitSqRadii;
uniform vec4 tolva_ShadowFadeCenterAndType;
uniform vec4 _LightShadowData;
varying vec3 ray;
varying vec2 uv;
void main()
{
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 vpos = ray * linear01;
    vec4 wpos = _CameraToWorld * vec4(vpos, 1.0);
    vec3 c0 = wpos.xyz - tolva_ShadowSplitSpheres0.xyz;
    vec3 c1 = wpos.xyz - tolva_ShadowSplitSpheres1.xyz;
    vec3 c2 = wpos.xyz - tolva_ShadowSplitSpheres2.xyz;
    vec3 c3 = wpos.xyz - tolva_ShadowSplitSpheres3.xyz;
    vec4 inside = vec4(lessThan(vec4(dot(c0, c0), dot(c1, c1), dot(c2, c2), dot(c3, c3)), tolva_ShadowSplitSqRadii));
    vec4 sphereWeights;
    sphereWeights.x = inside.x;
    sphereWeights.y = inside.y * (1.0 - inside.x);
    sphereWeights.z = inside.z * (1.0 - inside.x) * (1.0 - inside.y);
    sphereWeights.w = inside.w * (1.0 - inside.x) * (1.0 - inside.y) * (1.0 - inside.z);
    vec4 splitWeights = vec4(greaterThanEqual(vec4(vpos.z), _LightSplitsNear)) * vec4(lessThan(vec4(vpos.z), _LightSplitsFar));
    bool spheres = tolva_ShadowFadeCenterAndType.w > 0.5;
    vec4 weights = spheres ? sphereWeights : splitWeights;
    float fadeDepth = spheres ? length(wpos.xyz - tolva_ShadowFadeCenterAndType.xyz) : vpos.z;
    vec4 coord = (_World2Shadow * wpos) * weights.x + (_World2Shadow1 * wpos) * weights.y +
        (_World2Shadow2 * wpos) * weights.z + (_World2Shadow3 * wpos) * weights.w;
    // 5 x 5 comparisons a texel apart, each filtered bilinearly, weighted equally
    vec2 texel = abs(_ShadowMapTexture_TexelSize.xy);
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            lit += SAMPLE_SHADOW(vec3(coord.xy + vec2(x, y) * texel, coord.z));
    lit *= 1.0 / 25.0;
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    float fade = clamp(fadeDepth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    if (dot(weights, vec4(1.0)) < 0.5)
        shadow = 1.0;
    shadow = max(shadow, fade);
    gl_FragColor = vec4(shadow);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
