// Draws sprites: the sprite texture times the vertex colour (the renderer's tint) and the
// material's tint, blended with premultiplied alpha over what is behind.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Sprites/Default" {
    Properties {
        _MainTex ("Sprite Texture", 2D) = "white" {}
        _Color ("Tint", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "RenderType" = "Transparent" "IgnoreProjector" = "True" }
        Pass {
            ZWrite Off Cull Off
            Blend One OneMinusSrcAlpha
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
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv) * colour;
    tolva_FragColor = vec4(texel.rgb * texel.a, texel.a);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
in lowp vec4 colour;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    lowp vec4 texel = texture(_MainTex, uv) * colour;
    tolva_FragColor = vec4(texel.rgb * texel.a, texel.a);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv) * colour;
    tolva_FragColor = vec4(texel.rgb * texel.a, texel.a);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 colour;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0 * _Color;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
in lowp vec4 colour;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    lowp vec4 texel = texture(_MainTex, uv) * colour;
    tolva_FragColor = vec4(texel.rgb * texel.a, texel.a);
}
#endif
" }
            }
        }
    }
}
