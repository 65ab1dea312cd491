// The deferred shading loop's reflections. Pass 0 draws a reflection cube over the G-buffer: it
// rebuilds each pixel's position from the loop's depth texture and the view ray (as the lights
// do), reflects the view direction about the normal (target 2), box-projects it for a probe with
// a position, and samples the cube at a level that the smoothness (target 1's alpha) makes
// sharper, times the specular colour (target 1); its alpha is the probe's weight, 1 inside its box
// and falling to 0 over its blend distance beyond it. Pass 1 writes 2^-reflection, which the loop's
// blend multiplies into the emission target that holds 2^-light.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-DeferredReflections" {
    Properties {
        _SrcBlend ("", Float) = 1
        _DstBlend ("", Float) = 0
    }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Blend [_SrcBlend] [_DstBlend]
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
uniform sampler2D _CameraGBufferTexture1;
uniform sampler2D _CameraGBufferTexture2;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform samplerCube tolva_SpecCube0;
uniform vec4 tolva_SpecCube0_HDR;
uniform vec4 tolva_SpecCube0_BoxMin;
uniform vec4 tolva_SpecCube0_BoxMax;
uniform vec4 tolva_SpecCube0_ProbePosition;
uniform vec4 tolva_SpecCube1_ProbePosition;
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
    vec3 eye = (_CameraToWorld * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec4 specular = texelFetch(_CameraGBufferTexture1, texel, 0);
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    vec3 direction = reflect(normalize(worldPosition - eye), normal);
    if (tolva_SpecCube0_ProbePosition.w > 0.0)
    {
        // a box-projected probe: the direction from its centre to where the ray leaves the box
        vec3 toMax = (tolva_SpecCube0_BoxMax.xyz - worldPosition) / direction;
        vec3 toMin = (tolva_SpecCube0_BoxMin.xyz - worldPosition) / direction;
        vec3 exits = max(toMax, toMin);
        float distance = min(min(exits.x, exits.y), exits.z);
        direction = worldPosition + direction * distance - tolva_SpecCube0_ProbePosition.xyz;
    }
    // Rougher surfaces sample blurrier levels: smoothness is the specular target's alpha.
    float level = (1.0 - specular.a) * 6.0;
    vec3 reflection = textureLod(tolva_SpecCube0, direction, level).rgb * tolva_SpecCube0_HDR.x * specular.rgb;
    // A probe fades out over its blend distance (tolva_SpecCube1_ProbePosition.w) beyond its box.
    vec3 outside = max(max(tolva_SpecCube0_BoxMin.xyz - worldPosition, worldPosition - tolva_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = clamp(1.0 - max(max(outside.x, outside.y), outside.z) / tolva_SpecCube1_ProbePosition.w, 0.0, 1.0);
    tolva_FragColor = vec4(reflection, weight);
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
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture1;
uniform sampler2D _CameraGBufferTexture2;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform samplerCube tolva_SpecCube0;
uniform vec4 tolva_SpecCube0_HDR;
uniform vec4 tolva_SpecCube0_BoxMin;
uniform vec4 tolva_SpecCube0_BoxMax;
uniform vec4 tolva_SpecCube0_ProbePosition;
uniform vec4 tolva_SpecCube1_ProbePosition;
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
    vec3 eye = (_CameraToWorld * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec4 specular = texelFetch(_CameraGBufferTexture1, texel, 0);
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    vec3 direction = reflect(normalize(worldPosition - eye), normal);
    if (tolva_SpecCube0_ProbePosition.w > 0.0)
    {
        // a box-projected probe: the direction from its centre to where the ray leaves the box
        vec3 toMax = (tolva_SpecCube0_BoxMax.xyz - worldPosition) / direction;
        vec3 toMin = (tolva_SpecCube0_BoxMin.xyz - worldPosition) / direction;
        vec3 exits = max(toMax, toMin);
        float distance = min(min(exits.x, exits.y), exits.z);
        direction = worldPosition + direction * distance - tolva_SpecCube0_ProbePosition.xyz;
    }
    // Rougher surfaces sample blurrier levels: smoothness is the specular target's alpha.
    float level = (1.0 - specular.a) * 6.0;
    vec3 reflection = textureLod(tolva_SpecCube0, direction, level).rgb * tolva_SpecCube0_HDR.x * specular.rgb;
    // A probe fades out over its blend distance (tolva_SpecCube1_ProbePosition.w) beyond its box.
    vec3 outside = max(max(tolva_SpecCube0_BoxMin.xyz - worldPosition, worldPosition - tolva_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = clamp(1.0 - max(max(outside.x, outside.y), outside.z) / tolva_SpecCube1_ProbePosition.w, 0.0, 1.0);
    tolva_FragColor = vec4(reflection, weight);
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
uniform sampler2D _CameraGBufferTexture1;
uniform sampler2D _CameraGBufferTexture2;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform samplerCube tolva_SpecCube0;
uniform vec4 tolva_SpecCube0_HDR;
uniform vec4 tolva_SpecCube0_BoxMin;
uniform vec4 tolva_SpecCube0_BoxMax;
uniform vec4 tolva_SpecCube0_ProbePosition;
uniform vec4 tolva_SpecCube1_ProbePosition;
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
    vec3 eye = (_CameraToWorld * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec4 specular = texelFetch(_CameraGBufferTexture1, texel, 0);
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    vec3 direction = reflect(normalize(worldPosition - eye), normal);
    if (tolva_SpecCube0_ProbePosition.w > 0.0)
    {
        // a box-projected probe: the direction from its centre to where the ray leaves the box
        vec3 toMax = (tolva_SpecCube0_BoxMax.xyz - worldPosition) / direction;
        vec3 toMin = (tolva_SpecCube0_BoxMin.xyz - worldPosition) / direction;
        vec3 exits = max(toMax, toMin);
        float distance = min(min(exits.x, exits.y), exits.z);
        direction = worldPosition + direction * distance - tolva_SpecCube0_ProbePosition.xyz;
    }
    // Rougher surfaces sample blurrier levels: smoothness is the specular target's alpha.
    float level = (1.0 - specular.a) * 6.0;
    vec3 reflection = textureLod(tolva_SpecCube0, direction, level).rgb * tolva_SpecCube0_HDR.x * specular.rgb;
    // A probe fades out over its blend distance (tolva_SpecCube1_ProbePosition.w) beyond its box.
    vec3 outside = max(max(tolva_SpecCube0_BoxMin.xyz - worldPosition, worldPosition - tolva_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = clamp(1.0 - max(max(outside.x, outside.y), outside.z) / tolva_SpecCube1_ProbePosition.w, 0.0, 1.0);
    tolva_FragColor = vec4(reflection, weight);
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
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraGBufferTexture1;
uniform sampler2D _CameraGBufferTexture2;
uniform vec4 _ProjectionParams;
uniform mat4 _CameraToWorld;
uniform samplerCube tolva_SpecCube0;
uniform vec4 tolva_SpecCube0_HDR;
uniform vec4 tolva_SpecCube0_BoxMin;
uniform vec4 tolva_SpecCube0_BoxMax;
uniform vec4 tolva_SpecCube0_ProbePosition;
uniform vec4 tolva_SpecCube1_ProbePosition;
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
    vec3 eye = (_CameraToWorld * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec4 specular = texelFetch(_CameraGBufferTexture1, texel, 0);
    vec3 normal = normalize(texelFetch(_CameraGBufferTexture2, texel, 0).rgb * 2.0 - 1.0);
    vec3 direction = reflect(normalize(worldPosition - eye), normal);
    if (tolva_SpecCube0_ProbePosition.w > 0.0)
    {
        // a box-projected probe: the direction from its centre to where the ray leaves the box
        vec3 toMax = (tolva_SpecCube0_BoxMax.xyz - worldPosition) / direction;
        vec3 toMin = (tolva_SpecCube0_BoxMin.xyz - worldPosition) / direction;
        vec3 exits = max(toMax, toMin);
        float distance = min(min(exits.x, exits.y), exits.z);
        direction = worldPosition + direction * distance - tolva_SpecCube0_ProbePosition.xyz;
    }
    // Rougher surfaces sample blurrier levels: smoothness is the specular target's alpha.
    float level = (1.0 - specular.a) * 6.0;
    vec3 reflection = textureLod(tolva_SpecCube0, direction, level).rgb * tolva_SpecCube0_HDR.x * specular.rgb;
    // A probe fades out over its blend distance (tolva_SpecCube1_ProbePosition.w) beyond its box.
    vec3 outside = max(max(tolva_SpecCube0_BoxMin.xyz - worldPosition, worldPosition - tolva_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = clamp(1.0 - max(max(outside.x, outside.y), outside.z) / tolva_SpecCube1_ProbePosition.w, 0.0, 1.0);
    tolva_FragColor = vec4(reflection, weight);
}
#endif
" }
            }
        }
        Pass {
            ZTest Always ZWrite Off Blend [_SrcBlend] [_DstBlend]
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
uniform sampler2D _CameraReflectionsTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    vec3 reflection = texelFetch(_CameraReflectionsTexture, ivec2(gl_FragCoord.xy), 0).rgb;
    tolva_FragColor = vec4(exp2(-reflection), 1.0);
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
uniform sampler2D _CameraReflectionsTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    vec3 reflection = texelFetch(_CameraReflectionsTexture, ivec2(gl_FragCoord.xy), 0).rgb;
    tolva_FragColor = vec4(exp2(-reflection), 1.0);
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
uniform sampler2D _CameraReflectionsTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    vec3 reflection = texelFetch(_CameraReflectionsTexture, ivec2(gl_FragCoord.xy), 0).rgb;
    tolva_FragColor = vec4(exp2(-reflection), 1.0);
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
uniform sampler2D _CameraReflectionsTexture;
in vec3 ray;
out vec4 tolva_FragColor;
void main()
{
    vec3 reflection = texelFetch(_CameraReflectionsTexture, ivec2(gl_FragCoord.xy), 0).rgb;
    tolva_FragColor = vec4(exp2(-reflection), 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
