// Draws lens flares: quads in view space, the flare texture times the vertex colour (the
// element's colour, faded by the source's visibility), added to what is behind them.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-Flare" {
    Properties { _FlareTexture ("Flare", 2D) = "black" {} }
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            ZTest Always ZWrite Off Cull Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FlareTexture;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FlareTexture, uv) * colour;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _FlareTexture;
in lowp vec4 colour;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FlareTexture, uv) * colour;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_FlareTexture] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _FlareTexture;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FlareTexture, uv) * colour;
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_FlareTexture] 2D 0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _FlareTexture;
in lowp vec4 colour;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FlareTexture, uv) * colour;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
