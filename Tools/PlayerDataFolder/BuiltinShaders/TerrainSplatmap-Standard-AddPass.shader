// A terrain's further splat passes: four more layers blended like the first pass's and added on
// top of it.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/TerrainEngine/Splatmap/Standard-AddPass" {
    Properties {
        _Control ("Control (RGBA)", 2D) = "red" {}
        _Splat0 ("Layer 0", 2D) = "white" {}
        _Splat1 ("Layer 1", 2D) = "white" {}
        _Splat2 ("Layer 2", 2D) = "white" {}
        _Splat3 ("Layer 3", 2D) = "white" {}
        _Normal0 ("Normal 0", 2D) = "bump" {}
        _Normal1 ("Normal 1", 2D) = "bump" {}
        _Normal2 ("Normal 2", 2D) = "bump" {}
        _Normal3 ("Normal 3", 2D) = "bump" {}
        _Metallic0 ("Metallic 0", Float) = 0
        _Metallic1 ("Metallic 1", Float) = 0
        _Metallic2 ("Metallic 2", Float) = 0
        _Metallic3 ("Metallic 3", Float) = 0
        _Smoothness0 ("Smoothness 0", Float) = 1
        _Smoothness1 ("Smoothness 1", Float) = 1
        _Smoothness2 ("Smoothness 2", Float) = 1
        _Smoothness3 ("Smoothness 3", Float) = 1
        _MainTex ("Base map", 2D) = "white" {}
        _Color ("Main Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Geometry-99" "IgnoreProjector" = "True" "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            ZWrite Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WorldSpaceLightPos0;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out float diffuse;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
    diffuse = max(0.0, dot(normalize(in_NORMAL0), _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
uniform vec4 _LightColor0;
in vec2 uv;
in float diffuse;
out vec4 tolva_FragColor;
void main()
{
    vec4 weights = texture(_Control, uv);
    vec3 albedo = weights.r * texture(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    albedo += weights.g * texture(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    albedo += weights.b * texture(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    albedo += weights.a * texture(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    tolva_FragColor = vec4(albedo * _LightColor0.rgb * diffuse, 1.0);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "normal" Normal Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
out highp float diffuse;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
    diffuse = max(0.0, dot(normalize(in_NORMAL0), _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _Control;
uniform lowp sampler2D _Splat0;
uniform lowp sampler2D _Splat1;
uniform lowp sampler2D _Splat2;
uniform lowp sampler2D _Splat3;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
uniform highp vec4 _LightColor0;
in highp vec2 uv;
in highp float diffuse;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 weights = texture(_Control, uv);
    vec3 albedo = weights.r * texture(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    albedo += weights.g * texture(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    albedo += weights.b * texture(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    albedo += weights.a * texture(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    tolva_FragColor = vec4(albedo * _LightColor0.rgb * diffuse, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WorldSpaceLightPos0;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out float diffuse;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
    diffuse = max(0.0, dot(normalize(in_NORMAL0), _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
uniform vec4 _LightColor0;
in vec2 uv;
in float diffuse;
out vec4 tolva_FragColor;
void main()
{
    vec4 weights = texture(_Control, uv);
    vec3 albedo = weights.r * texture(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    albedo += weights.g * texture(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    albedo += weights.b * texture(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    albedo += weights.a * texture(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    tolva_FragColor = vec4(albedo * _LightColor0.rgb * diffuse, 1.0);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _WorldSpaceLightPos0;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
out highp float diffuse;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
    diffuse = max(0.0, dot(normalize(in_NORMAL0), _WorldSpaceLightPos0.xyz));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _Control;
uniform lowp sampler2D _Splat0;
uniform lowp sampler2D _Splat1;
uniform lowp sampler2D _Splat2;
uniform lowp sampler2D _Splat3;
uniform highp vec4 _Splat0_ST;
uniform highp vec4 _Splat1_ST;
uniform highp vec4 _Splat2_ST;
uniform highp vec4 _Splat3_ST;
uniform highp vec4 _LightColor0;
in highp vec2 uv;
in highp float diffuse;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 weights = texture(_Control, uv);
    vec3 albedo = weights.r * texture(_Splat0, uv * _Splat0_ST.xy + _Splat0_ST.zw).rgb;
    albedo += weights.g * texture(_Splat1, uv * _Splat1_ST.xy + _Splat1_ST.zw).rgb;
    albedo += weights.b * texture(_Splat2, uv * _Splat2_ST.xy + _Splat2_ST.zw).rgb;
    albedo += weights.a * texture(_Splat3, uv * _Splat3_ST.xy + _Splat3_ST.zw).rgb;
    tolva_FragColor = vec4(albedo * _LightColor0.rgb * diffuse, 1.0);
}
#endif
" }
            }
        }
    }
}
