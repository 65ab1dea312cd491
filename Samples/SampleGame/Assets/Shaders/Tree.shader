// The sample hill's trees, drawn by the terrain from a prefab of the built-in capsule: the capsule
// lifted by its half height to stand on its end, scaled by the tree's "_TreeInstanceScale", bent
// about its foot by the terrain's "_TerrainEngineBendTree" (the wind's bend), in its colour times
// the tree's "_TreeInstanceColor", lit and fogged as the sample's lit surfaces are. The terrain's
// tree pictures, for its billboards, are drawn by "Sample/Tree Picture".
// Each variant's GLSL holds both stages, in VERTEX and FRAGMENT blocks, after the define of its
// fog keyword; its fragment program carries the same text.
Shader "Sample/Tree" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOG_LINEAR" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#define FOG_LINEAR 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOG_EXP" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#define FOG_EXP 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOG_EXP2" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#define FOG_EXP2 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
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
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOG_LINEAR" }
"#version 150
#define FOG_LINEAR 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOG_EXP" }
"#version 150
#define FOG_EXP 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOG_EXP2" }
"#version 150
#define FOG_EXP2 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _TreeInstanceScale;
uniform mat4 _TerrainEngineBendTree;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    vec3 standing = (in_POSITION0.xyz + vec3(0.0, 1.0, 0.0)) * _TreeInstanceScale.xyz;
    vec4 position = vec4((_TerrainEngineBendTree * vec4(standing, 0.0)).xyz, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * position).z);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = _TreeInstanceColor * _Color;
    float lambert = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    vec3 lit = albedo.rgb * (2.0 * glstate_lightmodel_ambient.rgb + _LightColor0.rgb * lambert);
    float fog = 1.0;
#if defined(FOG_LINEAR)
    fog = fogDepth * tolva_FogParams.z + tolva_FogParams.w;
#elif defined(FOG_EXP)
    fog = exp2(-tolva_FogParams.y * fogDepth);
#elif defined(FOG_EXP2)
    fog = exp2(-(tolva_FogParams.x * fogDepth) * (tolva_FogParams.x * fogDepth));
#endif
    tolva_FragColor = vec4(mix(tolva_FogColor.rgb, lit, clamp(fog, 0.0, 1.0)), albedo.a);
}
#endif
" }
            }
        }
    }
    Fallback Off
    Dependency "BillboardShader" = "Sample/Tree Picture"
}
