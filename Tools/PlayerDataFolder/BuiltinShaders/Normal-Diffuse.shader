// A texture times the colour, lit by the main directional light (N·L, no ambient); terrains draw
// their far patches with it over the base map.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Diffuse" {
    Properties {
        _Color ("Main Color", Color) = (1, 1, 1, 1)
        _MainTex ("Base (RGB)", 2D) = "white" {}
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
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
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform vec4 _LightColor0;
in vec2 uv;
in float diffuse;
out vec4 tolva_FragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color;
    tolva_FragColor = vec4(texel.rgb * _LightColor0.rgb * diffuse, texel.a);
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
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _Color;
uniform highp vec4 _LightColor0;
in highp vec2 uv;
in highp float diffuse;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color;
    tolva_FragColor = vec4(texel.rgb * _LightColor0.rgb * diffuse, texel.a);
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
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform vec4 _LightColor0;
in vec2 uv;
in float diffuse;
out vec4 tolva_FragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color;
    tolva_FragColor = vec4(texel.rgb * _LightColor0.rgb * diffuse, texel.a);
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
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _Color;
uniform highp vec4 _LightColor0;
in highp vec2 uv;
in highp float diffuse;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color;
    tolva_FragColor = vec4(texel.rgb * _LightColor0.rgb * diffuse, texel.a);
}
#endif
" }
            }
        }
    }
}
