// A diffuse surface with a constant ambient of 0.2 and, per additional light, that light's colour
// times the cosine towards it (no falloff), times its shadow: a spot light's map compared at the
// pixel's place in it (SHADOWS_DEPTH with SHADOWS_NATIVE), a point light's cube of distances
// (SHADOWS_CUBE). Its shadow-caster pass writes depth, or for a point light's cube the distance
// to the light over the light's range.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/LocallyShadowedSurface" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb * 0.2, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb * 0.2, 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ForwardAdd" }
            ZWrite Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    float shadow = 1.0;
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    float diffuse = max(0.0, dot(normalize(worldNormal), toLight));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * shadow, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec4 coord = _World2Shadow * vec4(worldPosition, 1.0);
    float shadow = texture(_ShadowMapTexture, coord.xyz / coord.w);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    float diffuse = max(0.0, dot(normalize(worldNormal), toLight));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * shadow, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - 0.01 < stored ? 1.0 : 0.0;
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    float diffuse = max(0.0, dot(normalize(worldNormal), toLight));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * shadow, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    float shadow = 1.0;
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    float diffuse = max(0.0, dot(normalize(worldNormal), toLight));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * shadow, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2DShadow _ShadowMapTexture;
uniform mat4 _World2Shadow;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec4 coord = _World2Shadow * vec4(worldPosition, 1.0);
    float shadow = texture(_ShadowMapTexture, coord.xyz / coord.w);
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    float diffuse = max(0.0, dot(normalize(worldNormal), toLight));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * shadow, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float stored = texture(_ShadowMapTexture, fromLight).r;
    float shadow = length(fromLight) * _LightPositionRange.w - 0.01 < stored ? 1.0 : 0.0;
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    float diffuse = max(0.0, dot(normalize(worldNormal), toLight));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * shadow, 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ShadowCaster" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _LightPositionRange;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * _LightPositionRange.w);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _LightPositionRange;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * _LightPositionRange.w);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
