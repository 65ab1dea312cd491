// Draws the halos: a strip of discs in view space, each vertex coloured by its halo (near fade
// applied), brightened by the falloff texture's alpha and added to what is behind. The falloff
// texture is the global one the render settings set, so the shader declares no property of it.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-Halo" {
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            ZWrite Off Cull Off Blend OneMinusDstColor One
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
uniform sampler2D _HaloFalloff;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float falloff = texture(_HaloFalloff, uv).a;
    tolva_FragColor = vec4(colour.rgb * (colour.a * falloff), falloff * colour.a);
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
uniform lowp sampler2D _HaloFalloff;
in lowp vec4 colour;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    lowp float falloff = texture(_HaloFalloff, uv).a;
    tolva_FragColor = vec4(colour.rgb * (colour.a * falloff), falloff * colour.a);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_HaloFalloff] 2D 0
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
uniform sampler2D _HaloFalloff;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float falloff = texture(_HaloFalloff, uv).a;
    tolva_FragColor = vec4(colour.rgb * (colour.a * falloff), falloff * colour.a);
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_HaloFalloff] 2D 0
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
uniform lowp sampler2D _HaloFalloff;
in lowp vec4 colour;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    lowp float falloff = texture(_HaloFalloff, uv).a;
    tolva_FragColor = vec4(colour.rgb * (colour.a * falloff), falloff * colour.a);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
