// A sky of six square images, one per side of a box around the camera: pass i draws face i
// (+Z front, -Z back, +X left, -X right, +Y up, -Y down) with its image, tinted.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Skybox/6 Sided" {
    Properties {
        _Tint ("Tint Color", Color) = (1, 1, 1, 1)
        _FrontTex ("Front (+Z)", 2D) = "white" {}
        _BackTex ("Back (-Z)", 2D) = "white" {}
        _LeftTex ("Left (+X)", 2D) = "white" {}
        _RightTex ("Right (-X)", 2D) = "white" {}
        _UpTex ("Up (+Y)", 2D) = "white" {}
        _DownTex ("Down (-Y)", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Pass {
            Name "FRONT"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FrontTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _FrontTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FrontTex, uv) * _Tint;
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
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FrontTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _FrontTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FrontTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "BACK"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _BackTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_BackTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _BackTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_BackTex, uv) * _Tint;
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
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _BackTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_BackTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _BackTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_BackTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "LEFT"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _LeftTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_LeftTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _LeftTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_LeftTex, uv) * _Tint;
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
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _LeftTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_LeftTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _LeftTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_LeftTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "RIGHT"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _RightTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_RightTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _RightTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_RightTex, uv) * _Tint;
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
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _RightTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_RightTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _RightTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_RightTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "UP"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _UpTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_UpTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _UpTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_UpTex, uv) * _Tint;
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
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _UpTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_UpTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _UpTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_UpTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "DOWN"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _DownTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_DownTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _DownTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_DownTex, uv) * _Tint;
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
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _DownTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_DownTex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp sampler2D _DownTex;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_DownTex, uv) * _Tint;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
