// The default material of canvas elements: the element's texture (plus the canvas's sample
// offset for alpha-only textures) times its vertex colour and the tint, blended over what is
// behind by its alpha. Outside the canvas's clip rectangle, when it has one, nothing is drawn.
// The depth test follows the canvas: always over the screen, less-or-equal in the world.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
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
