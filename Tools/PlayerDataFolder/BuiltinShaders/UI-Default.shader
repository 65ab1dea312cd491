// The default material of canvas elements: the element's texture (plus the canvas's sample
// offset for alpha-only textures) times its vertex colour and the tint, blended over what is
// behind by its alpha. Outside the canvas's clip rectangle, when it has one, nothing is drawn.
// The depth test follows the canvas: always over the screen, less-or-equal in the world.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text. The Direct3D 11-family programs are model 4.0 assembly: the vertex
// program's constant buffer holds the matrix column by column, then the tint; it passes the
// canvas position on as a third texture coordinate. The pixel program's buffer holds the sample
// offset, the clip rectangle (left, bottom, right, top) and whether to clip. They come first in
// each program: a Direct3D 12 device keeps every sub-program and takes the first, while the GL
// devices skip them.
Shader "UI/Default" {
    Properties {
        _MainTex ("Sprite Texture", 2D) = "white" {}
        _Color ("Tint", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
        Pass {
            Cull Off ZWrite Off ZTest [tolva_GUIZTestMode]
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
                    ConstBuffer "$Globals" 80 Matrix 0 [glstate_matrix_mvp] Vector 64 [_Color] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[5], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_input v2.xy : TEXCOORD0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_output o2.xy : TEXCOORD0
dcl_output o3.xy : TEXCOORD1
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mul o1.xyzw, v1.xyzw, cb0[4].xyzw
mov o2.xy, v2.xyxx
mov o3.xy, v0.xyxx
ret
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
out vec2 canvasPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
    canvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _TextureSampleAdd;
uniform vec4 _ClipRect;
uniform float _UseClipRect;
in vec4 colour;
in vec2 uv;
in vec2 canvasPosition;
out vec4 tolva_FragColor;
void main()
{
    if (_UseClipRect > 0.5 && (canvasPosition.x < _ClipRect.x || canvasPosition.y < _ClipRect.y ||
                               canvasPosition.x > _ClipRect.z || canvasPosition.y > _ClipRect.w))
        discard;
    tolva_FragColor = (texture(_MainTex, uv) + _TextureSampleAdd) * colour;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _Color;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out highp vec4 colour;
out highp vec2 uv;
out highp vec2 canvasPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
    canvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform highp float _UseClipRect;
in highp vec4 colour;
in highp vec2 uv;
in highp vec2 canvasPosition;
out highp vec4 tolva_FragColor;
void main()
{
    if (_UseClipRect > 0.5 && (canvasPosition.x < _ClipRect.x || canvasPosition.y < _ClipRect.y ||
                               canvasPosition.x > _ClipRect.z || canvasPosition.y > _ClipRect.w))
        discard;
    tolva_FragColor = (texture(_MainTex, uv) + _TextureSampleAdd) * colour;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "d3d11 " { SetTexture 0 [_MainTex] 2D 0
                    ConstBuffer "$Globals" 48 Vector 0 [_TextureSampleAdd] Vector 16 [_ClipRect] Float 32 [_UseClipRect] BindCB "$Globals" 0
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[3], immediateIndexed
dcl_sampler s0, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xyzw : COLOR0
dcl_input_ps linear v2.xy : TEXCOORD0
dcl_input_ps linear v3.xy : TEXCOORD1
dcl_output o0.xyzw
dcl_temps 1
// Left of or below the rectangle, then right of or above it; either way outside.
lt r0.xy, v3.xyxx, cb0[1].xyxx
lt r0.zw, cb0[1].zzzw, v3.xxxy
or r0.xy, r0.xyxx, r0.zwzz
or r0.x, r0.y, r0.x
lt r0.y, l(0.5), cb0[2].x
and r0.x, r0.x, r0.y
discard_nz r0.x
sample r0.xyzw, v2.xyxx, t0.xyzw, s0
add r0.xyzw, r0.xyzw, cb0[0].xyzw
mul o0.xyzw, r0.xyzw, v1.xyzw
ret
" }
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
out vec2 canvasPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
    canvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _TextureSampleAdd;
uniform vec4 _ClipRect;
uniform float _UseClipRect;
in vec4 colour;
in vec2 uv;
in vec2 canvasPosition;
out vec4 tolva_FragColor;
void main()
{
    if (_UseClipRect > 0.5 && (canvasPosition.x < _ClipRect.x || canvasPosition.y < _ClipRect.y ||
                               canvasPosition.x > _ClipRect.z || canvasPosition.y > _ClipRect.w))
        discard;
    tolva_FragColor = (texture(_MainTex, uv) + _TextureSampleAdd) * colour;
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _Color;
in highp vec4 in_POSITION0;
in highp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out highp vec4 colour;
out highp vec2 uv;
out highp vec2 canvasPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
    canvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform highp float _UseClipRect;
in highp vec4 colour;
in highp vec2 uv;
in highp vec2 canvasPosition;
out highp vec4 tolva_FragColor;
void main()
{
    if (_UseClipRect > 0.5 && (canvasPosition.x < _ClipRect.x || canvasPosition.y < _ClipRect.y ||
                               canvasPosition.x > _ClipRect.z || canvasPosition.y > _ClipRect.w))
        discard;
    tolva_FragColor = (texture(_MainTex, uv) + _TextureSampleAdd) * colour;
}
#endif
" }
            }
        }
    }
}
