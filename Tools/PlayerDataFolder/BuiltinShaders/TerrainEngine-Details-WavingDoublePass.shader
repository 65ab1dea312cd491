// Grass meshes of terrain details, placed in the terrain's space: each vertex sways with the
// waving time and amount as much as its colour's alpha says (the ground end of a quad has none).
// Texture times the vertex colour; texels under the cutoff are cut out.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/TerrainEngine/Details/WavingDoublePass" {
    Properties {
        _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
        _Cutoff ("Cutoff", Float) = 0.375
    }
    SubShader {
        Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "Grass" }
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _CameraPosition;
uniform vec4 _WaveAndDistance;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec4 tint;
void main()
{
    vec3 position = in_POSITION0.xyz;
    float sway = sin(_WaveAndDistance.x * 6.2831853 + position.x * _WaveAndDistance.y + position.z * _WaveAndDistance.y) * _WaveAndDistance.z * 0.1;
    position.x += sway * in_COLOR0.a;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
    uv = in_TEXCOORD0;
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Cutoff;
in vec2 uv;
in vec4 tint;
out vec4 tolva_FragColor;
void main()
{
    vec4 colour = texture(_MainTex, uv) * tint;
    if (colour.a < _Cutoff)
        discard;
    tolva_FragColor = vec4(colour.rgb, 1.0);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
out lowp vec4 tint;
void main()
{
    vec3 position = in_POSITION0.xyz;
    float sway = sin(_WaveAndDistance.x * 6.2831853 + position.x * _WaveAndDistance.y + position.z * _WaveAndDistance.y) * _WaveAndDistance.z * 0.1;
    position.x += sway * in_COLOR0.a;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
    uv = in_TEXCOORD0;
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp float _Cutoff;
in highp vec2 uv;
in lowp vec4 tint;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 colour = texture(_MainTex, uv) * tint;
    if (colour.a < _Cutoff)
        discard;
    tolva_FragColor = vec4(colour.rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _CameraPosition;
uniform vec4 _WaveAndDistance;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec2 uv;
out vec4 tint;
void main()
{
    vec3 position = in_POSITION0.xyz;
    float sway = sin(_WaveAndDistance.x * 6.2831853 + position.x * _WaveAndDistance.y + position.z * _WaveAndDistance.y) * _WaveAndDistance.z * 0.1;
    position.x += sway * in_COLOR0.a;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
    uv = in_TEXCOORD0;
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform float _Cutoff;
in vec2 uv;
in vec4 tint;
out vec4 tolva_FragColor;
void main()
{
    vec4 colour = texture(_MainTex, uv) * tint;
    if (colour.a < _Cutoff)
        discard;
    tolva_FragColor = vec4(colour.rgb, 1.0);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _CameraPosition;
uniform highp vec4 _WaveAndDistance;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
out lowp vec4 tint;
void main()
{
    vec3 position = in_POSITION0.xyz;
    float sway = sin(_WaveAndDistance.x * 6.2831853 + position.x * _WaveAndDistance.y + position.z * _WaveAndDistance.y) * _WaveAndDistance.z * 0.1;
    position.x += sway * in_COLOR0.a;
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
    uv = in_TEXCOORD0;
    tint = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform highp float _Cutoff;
in highp vec2 uv;
in lowp vec4 tint;
out lowp vec4 tolva_FragColor;
void main()
{
    vec4 colour = texture(_MainTex, uv) * tint;
    if (colour.a < _Cutoff)
        discard;
    tolva_FragColor = vec4(colour.rgb, 1.0);
}
#endif
" }
            }
        }
    }
}
