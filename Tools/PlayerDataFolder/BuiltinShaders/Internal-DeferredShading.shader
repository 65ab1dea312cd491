// The deferred shading loop's lights and final pass. Pass 0 adds one light into the emission
// target: it rebuilds each pixel's position from the loop's depth texture and the view ray (the
// quad's normals, or the volume's camera-space positions), lights the G-buffer's albedo (target 0)
// and normal (target 2), and writes 2^-light, which the loop's blend multiplies in, so the target
// holds 2^-(sum of light). Pass 1 resolves the target into the camera's and restores its depth;
// pixels the geometry left empty are kept.
// Directional lights come with _LightPos.w 0, spot lights with _LightDir.w 1. A shadowed light's
// pass reads its shadow: collected on the screen (SHADOWS_SCREEN), a map compared at the pixel's
// place in it (SHADOWS_DEPTH), or a point light's cube of distances (SHADOWS_CUBE).
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-DeferredShading" {
    Properties {
        _SrcBlend ("", Float) = 1
        _DstBlend ("", Float) = 1
    }
    SubShader {
        Pass {
            ZWrite Off Blend [_SrcBlend] [_DstBlend]
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _ShadowMapTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the light that reaches the pixel, collected on the screen
    float shadow = texelFetch(_ShadowMapTexture, texel, 0).r;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the map compared at the pixel's place in it; the shadow strength's complement in shadow
    vec4 coord = _World2Shadow * vec4(worldPosition, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the cube holds the nearest distance towards the light over its range
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - 0.01 < stored ? 1.0 : _LightShadowData.x;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "normal" Normal
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" Vertex Bind "normal" Normal
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the light that reaches the pixel, collected on the screen
    float shadow = texelFetch(_ShadowMapTexture, texel, 0).r;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the map compared at the pixel's place in it; the shadow strength's complement in shadow
    vec4 coord = _World2Shadow * vec4(worldPosition, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the cube holds the nearest distance towards the light over its range
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - 0.01 < stored ? 1.0 : _LightShadowData.x;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_SCREEN" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _ShadowMapTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the light that reaches the pixel, collected on the screen
    float shadow = texelFetch(_ShadowMapTexture, texel, 0).r;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the map compared at the pixel's place in it; the shadow strength's complement in shadow
    vec4 coord = _World2Shadow * vec4(worldPosition, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraGBufferTexture2;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the cube holds the nearest distance towards the light over its range
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - 0.01 < stored ? 1.0 : _LightShadowData.x;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" }
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform highp sampler2D _ShadowMapTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the light that reaches the pixel, collected on the screen
    float shadow = texelFetch(_ShadowMapTexture, texel, 0).r;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the map compared at the pixel's place in it; the shadow strength's complement in shadow
    vec4 coord = _World2Shadow * vec4(worldPosition, 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" }
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 volumeRay = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    ray = mix(volumeRay, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 albedo = texelFetch(_CameraGBufferTexture0, texel, 0).rgb;
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    // the cube holds the nearest distance towards the light over its range
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - 0.01 < stored ? 1.0 : _LightShadowData.x;
    vec3 light = albedo * _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation * shadow;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite On
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _LightBuffer;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    vec3 encoded = max(texelFetch(_LightBuffer, texel, 0).rgb, vec3(0.00001));
    tolva_FragColor = vec4(-log2(encoded), 1.0);
    gl_FragDepth = depth;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _LightBuffer;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    vec3 encoded = max(texelFetch(_LightBuffer, texel, 0).rgb, vec3(0.00001));
    tolva_FragColor = vec4(-log2(encoded), 1.0);
    gl_FragDepth = depth;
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
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _LightBuffer;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    vec3 encoded = max(texelFetch(_LightBuffer, texel, 0).rgb, vec3(0.00001));
    tolva_FragColor = vec4(-log2(encoded), 1.0);
    gl_FragDepth = depth;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _LightBuffer;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    vec3 encoded = max(texelFetch(_LightBuffer, texel, 0).rgb, vec3(0.00001));
    tolva_FragColor = vec4(-log2(encoded), 1.0);
    gl_FragDepth = depth;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
