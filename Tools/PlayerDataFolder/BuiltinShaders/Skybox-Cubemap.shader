// A sky from a cube map, drawn over a sphere around the camera: each direction shows the cube
// map's texel in that direction, tinted.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Skybox/Cubemap" {
    Properties {
        _Tint ("Tint Color", Color) = (1, 1, 1, 1)
        _Tex ("Cubemap", Cube) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Pass {
            Name "SKY"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform samplerCube _Tex;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp samplerCube _Tex;
in highp vec3 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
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
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform samplerCube _Tex;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp samplerCube _Tex;
in highp vec3 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
