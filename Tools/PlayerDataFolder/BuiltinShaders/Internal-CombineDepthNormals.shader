// The deferred loops' depth-normals texture: from the loop's depth texture and its world normals
// ("_CameraNormalsTexture": G-buffer 2 of deferred shading, the light pre-pass's normals buffer),
// each pixel with geometry gets its view-space normal,
// stereographically projected and scaled by 1 / 1.7777 into red and green (a normal facing the
// viewer is (0.5, 0.5)), and its linear depth (eye depth / far) split over blue and alpha
// (blue + alpha / 255). Pixels without geometry keep the texture's clear, (0.5, 0.5, 1, 1).
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-CombineDepthNormals" {
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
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
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ProjectionParams;
uniform mat4 _WorldToCamera;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    vec3 worldNormal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
    // The camera's local axes look down +z; the encoded view normal faces the viewer along +z.
    vec3 n = (_WorldToCamera * vec4(worldNormal, 0.0)).xyz;
    n.z = -n.z;
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / far, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _WorldToCamera;
out highp vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    highp float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    highp float near = _ProjectionParams.y;
    highp float far = _ProjectionParams.z;
    highp float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    highp vec3 worldNormal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
    // The camera's local axes look down +z; the encoded view normal faces the viewer along +z.
    highp vec3 n = (_WorldToCamera * vec4(worldNormal, 0.0)).xyz;
    n.z = -n.z;
    highp vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    highp float linearDepth = clamp(eyeDepth / far, 0.0, 0.999999);
    highp vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform mat4 _WorldToCamera;
void main()
{
    // The texture has the camera's size: the pixel's centre in the loop's textures.
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    if (depth >= 1.0)
        discard;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    vec3 worldNormal = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    // The camera's local axes look down +z; the encoded view normal faces the viewer along +z.
    vec3 n = (_WorldToCamera * vec4(worldNormal, 0.0)).xyz;
    n.z = -n.z;
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / far, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    gl_FragColor = vec4(normalXY, depthRG);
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
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ProjectionParams;
uniform mat4 _WorldToCamera;
out vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    vec3 worldNormal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
    // The camera's local axes look down +z; the encoded view normal faces the viewer along +z.
    vec3 n = (_WorldToCamera * vec4(worldNormal, 0.0)).xyz;
    n.z = -n.z;
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / far, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ProjectionParams;
uniform highp mat4 _WorldToCamera;
out highp vec4 tolva_FragColor;
void main()
{
    ivec2 texel = ivec2(gl_FragCoord.xy);
    highp float depth = texelFetch(_CameraDepthTexture, texel, 0).r;
    if (depth >= 1.0)
        discard;
    highp float near = _ProjectionParams.y;
    highp float far = _ProjectionParams.z;
    highp float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    highp vec3 worldNormal = normalize(texelFetch(_CameraNormalsTexture, texel, 0).rgb * 2.0 - 1.0);
    // The camera's local axes look down +z; the encoded view normal faces the viewer along +z.
    highp vec3 n = (_WorldToCamera * vec4(worldNormal, 0.0)).xyz;
    n.z = -n.z;
    highp vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    highp float linearDepth = clamp(eyeDepth / far, 0.0, 0.999999);
    highp vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles " {
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _ProjectionParams;
uniform vec4 _ScreenParams;
uniform mat4 _WorldToCamera;
void main()
{
    // The texture has the camera's size: the pixel's centre in the loop's textures.
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    if (depth >= 1.0)
        discard;
    float near = _ProjectionParams.y;
    float far = _ProjectionParams.z;
    float eyeDepth = 2.0 * near * far / (far + near - (depth * 2.0 - 1.0) * (far - near));
    vec3 worldNormal = normalize(texture2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
    // The camera's local axes look down +z; the encoded view normal faces the viewer along +z.
    vec3 n = (_WorldToCamera * vec4(worldNormal, 0.0)).xyz;
    n.z = -n.z;
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / far, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    gl_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
