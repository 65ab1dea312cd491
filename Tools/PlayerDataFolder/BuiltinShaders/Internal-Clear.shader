// Clears the parts of the render target a quad covers: pass i writes the colour when bit 0 of i
// is set, the depth of the quad for bit 1 and the stencil reference for bit 2.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-Clear" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Name "NOTHING"
            ZTest Always Cull Off ZWrite Off ColorMask 0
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "COLOR"
            ZTest Always Cull Off ZWrite Off ColorMask RGBA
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "DEPTH"
            ZTest Always Cull Off ZWrite On ColorMask 0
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "COLOR_DEPTH"
            ZTest Always Cull Off ZWrite On ColorMask RGBA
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "STENCIL"
            ZTest Always Cull Off ZWrite Off ColorMask 0
            Stencil { Ref [_Stencil] Comp Always Pass Replace }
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "COLOR_STENCIL"
            ZTest Always Cull Off ZWrite Off ColorMask RGBA
            Stencil { Ref [_Stencil] Comp Always Pass Replace }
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "DEPTH_STENCIL"
            ZTest Always Cull Off ZWrite On ColorMask 0
            Stencil { Ref [_Stencil] Comp Always Pass Replace }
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
        Pass {
            Name "COLOR_DEPTH_STENCIL"
            ZTest Always Cull Off ZWrite On ColorMask RGBA
            Stencil { Ref [_Stencil] Comp Always Pass Replace }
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in lowp vec4 colour;
out lowp vec4 tolva_FragColor;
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
