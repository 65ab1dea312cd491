// The sample game's surfaces: the main texture tinted by the colour, lit by the ambient light
// (the fixed-function ambient value is half of it) and, Lambert, by the main directional light,
// then fogged as the scene's fog mode says.
// Each variant's GLSL holds both stages, in VERTEX and FRAGMENT blocks, after the define of its
// fog keyword; its fragment program carries the same text.
Shader "Sample/Lit" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _MainTex ("Albedo", 2D) = "white" {}
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Name "FORWARD"
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
                SubProgram "glcore " { Keywords { "FOG_LINEAR" } Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#define FOG_LINEAR 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
                SubProgram "glcore " { Keywords { "FOG_EXP" } Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#define FOG_EXP 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
                SubProgram "glcore " { Keywords { "FOG_EXP2" } Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#define FOG_EXP2 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec3 worldNormal;
out float fogDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    fogDepth = abs((glstate_matrix_modelview0 * in_POSITION0).z);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 tolva_FogColor;
uniform vec4 tolva_FogParams;
in vec2 uv;
in vec3 worldNormal;
in float fogDepth;
out vec4 tolva_FragColor;
void main()
{
    vec4 albedo = texture(_MainTex, uv) * _Color;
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
}
