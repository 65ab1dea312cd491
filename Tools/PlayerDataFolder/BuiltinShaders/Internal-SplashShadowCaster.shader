// The splash logo's shadow caster: seen from the light, the triangles of each receiving plane
// write that plane's shadow strength into its own colour channel (the vertex colour), added
// to what the other planes wrote.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-SplashShadowCaster" {
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color
"#version 300 es
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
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
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
