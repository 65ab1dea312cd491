// A sky from a cube map, drawn over a sphere around the camera: each direction shows the cube
// map's texel in that direction, tinted.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text. The Direct3D 11-family programs are model 4.0 assembly: the vertex
// program's constant buffer holds the matrix column by column, the pixel program's the tint.
// They come first in each program: a Direct3D 12 device keeps every sub-program and takes the
// first, while the GL devices skip them.
Shader "Skybox/Cubemap" {
    Properties {
        _Tint ("Tint Color", Color) = (1, 1, 1, 1)
        _Tex ("Cubemap", Cube) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Pass {
            Name "SKY"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyz : TEXCOORD0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyz : TEXCOORD0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyz, v1.xyzx
ret
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform samplerCube _Tex;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp samplerCube _Tex;
in highp vec3 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "d3d11 " { SetTexture 0 [_Tex] Cube 0
                    ConstBuffer "$Globals" 16 Vector 0 [_Tint] BindCB "$Globals" 0
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[1], immediateIndexed
dcl_sampler s0, mode_default
dcl_resource_texturecube (float,float,float,float) t0
dcl_input_ps linear v1.xyz : TEXCOORD0
dcl_output o0.xyzw
dcl_temps 1
sample r0.xyzw, v1.xyzx, t0.xyzw, s0
mul o0.xyzw, r0.xyzw, cb0[0].xyzw
ret
" }
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform samplerCube _Tex;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Tint;
uniform lowp samplerCube _Tex;
in highp vec3 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_Tex, uv) * _Tint;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
