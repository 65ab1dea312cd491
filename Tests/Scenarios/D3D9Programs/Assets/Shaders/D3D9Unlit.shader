// Draws its texture tinted by its colour, unlit: GLSL for the GL players, model 2.0 assembly for
// Direct3D 9 (the data builder assembles it).
Shader "Scenario/D3D9Unlit" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _MainTex ("Texture", 2D) = "white" {}
    }
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv) * _Color;
}
#endif
" }
                SubProgram "d3d9 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
                    Matrix 0 [glstate_matrix_mvp] Vector 4 [_MainTex_ST]
"vs_2_0
dcl_position v0
dcl_texcoord0 v1
m4x4 oPos, v0, c0
mad oT0.xy, v1, c4, c4.zwzw
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv) * _Color;
}
#endif
" }
                SubProgram "d3d9 " { Vector 0 [_Color] SetTexture 0 [_MainTex] 2D 0
"ps_2_0
dcl t0.xy
dcl_2d s0
texld r0, t0, s0
mul r0, r0, c0
mov oC0, r0
" }
            }
        }
    }
}
