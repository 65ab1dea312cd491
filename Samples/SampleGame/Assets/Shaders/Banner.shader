// The sample banner's cloth: each vertex's colour tinted by the material's colour and shaded
// across the first texture coordinate, from half bright at u = 0 to full at u = 1. Unlit, not
// fogged, drawn from both sides.
Shader "Sample/Banner" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Cull Off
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
uniform vec4 _Color;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(colour.rgb * _Color.rgb * (0.5 + 0.5 * uv.x), 1.0);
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
uniform vec4 _Color;
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(colour.rgb * _Color.rgb * (0.5 + 0.5 * uv.x), 1.0);
}
#endif
" }
            }
        }
    }
}
