// Clears the parts of the render target a quad covers: pass i writes the colour when bit 0 of i
// is set, the depth of the quad for bit 1 and the stencil reference for bit 2.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text. The Direct3D 11-family programs are model 4.0 assembly: the vertex
// program's constant buffer holds the matrix column by column. They come first in each program:
// a Direct3D 12 device keeps every sub-program and takes the first, while the GL devices skip
// them.
Shader "Hidden/Internal-Clear" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Name "NOTHING"
            ZTest Always Cull Off ZWrite Off ColorMask 0
            Program "vp" {
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
ret
" }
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
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_input_ps linear v1.xyzw : COLOR0
dcl_output o0.xyzw
mov o0.xyzw, v1.xyzw
ret
" }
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
