// The light pre-pass loop's lights. Each pass adds one light into the light buffer: it rebuilds
// each pixel's position from the loop's depth texture and the view ray (the quad's normals, or the
// volume's camera-space positions) and lights the normal of the normals buffer. Pass 0 (low
// dynamic range) writes 2^-light into a buffer cleared to 1, multiplied in, so the buffer holds
// 2^-(sum of light); pass 1 (high dynamic range) adds the light. Directional lights come with
// _LightPos.w 0, spot lights with _LightDir.w 1.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-PrePassLighting" {
    SubShader {
        Pass {
            ZWrite Off Blend DstColor Zero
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
uniform sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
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
uniform highp sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 volumeRay = (glstate_matrix_modelview0 * _glesVertex).xyz;
    ray = mix(volumeRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
varying vec3 ray;
void main()
{
    // The light buffer has the camera's size: the pixel's centre in the loop's textures.
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    gl_FragColor = vec4(exp2(-light), 1.0);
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
uniform sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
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
uniform highp sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
                SubProgram "gles " {
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 volumeRay = (glstate_matrix_modelview0 * _glesVertex).xyz;
    ray = mix(volumeRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
varying vec3 ray;
void main()
{
    // The light buffer has the camera's size: the pixel's centre in the loop's textures.
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            }
        }
        Pass {
            ZWrite Off Blend One One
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
uniform sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(light, 1.0);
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
uniform highp sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(light, 1.0);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 volumeRay = (glstate_matrix_modelview0 * _glesVertex).xyz;
    ray = mix(volumeRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
varying vec3 ray;
void main()
{
    // The light buffer has the camera's size: the pixel's centre in the loop's textures.
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    gl_FragColor = vec4(light, 1.0);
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
uniform sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(light, 1.0);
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
uniform highp sampler2D _CameraNormalsTexture;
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
    vec3 normal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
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
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    tolva_FragColor = vec4(light, 1.0);
}
#endif
" }
                SubProgram "gles " {
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 ray;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 volumeRay = (glstate_matrix_modelview0 * _glesVertex).xyz;
    ray = mix(volumeRay, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform mat4 _CameraToWorld;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
varying vec3 ray;
void main()
{
    // The light buffer has the camera's size: the pixel's centre in the loop's textures.
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    // The ray's depth is positive on the quad and negative on a volume: only its direction counts.
    vec3 cameraPosition = vec3(ray.xy * (eyeDepth / abs(ray.z)), eyeDepth);
    vec3 worldPosition = (_CameraToWorld * vec4(cameraPosition, 1.0)).xyz;
    vec3 normal = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    float attenuation = 1.0;
    vec3 lightDirection = -_LightDir.xyz;
    if (_LightPos.w > 0.0)
    {
        // a point or spot light: _LightPos.w is 1 / range^2; the falloff is the attenuation texture's,
        // as forward passes read it, at the squared distance in ranges
        vec3 toLight = _LightPos.xyz - worldPosition;
        float distanceSquared = dot(toLight, toLight) * _LightPos.w;
        attenuation = texture2D(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
        lightDirection = normalize(toLight);
    }
    if (_LightDir.w > 0.5)
    {
        // a spot light: its cone's edge lies at distance 0.5 from the axis in _LightMatrix0's projection
        vec4 cone = _LightMatrix0 * vec4(worldPosition, 1.0);
        float radius = length(cone.xy / max(cone.w, 0.00001)) * 2.0;
        attenuation *= cone.w > 0.0 ? clamp((1.0 - radius) * 4.0, 0.0, 1.0) : 0.0;
    }
    vec3 light = _LightColor.rgb * max(0.0, dot(normal, lightDirection)) * attenuation;
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
