// Draws the immediate-mode GUI's textures: the texture times the vertex colour, blended over
// what is behind, cut off outside the GUI clip rectangle: _GUIClipTextureMatrix maps the clip
// rectangle onto the opaque inside of _GUIClipTexture, whose transparent border is sampled
// everywhere outside it.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text. The Direct3D 11-family programs are model 4.0 assembly: the vertex
// program's constant buffer holds the three matrices column by column, then the texture's scale
// and offset; it passes the clip texture's coordinates on as a second texture coordinate. They
// come first in each program: a Direct3D 12 device keeps every sub-program and takes the first,
// while the GL devices skip them.
Shader "Hidden/Internal-GUITextureClip" {
    Properties { _MainTex ("Texture", 2D) = "white" {} }
    SubShader {
        Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
        Pass {
            ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
                    ConstBuffer "$Globals" 208 Matrix 0 [glstate_matrix_mvp] Matrix 64 [glstate_matrix_modelview0]
                    Matrix 128 [_GUIClipTextureMatrix] Vector 192 [_MainTex_ST] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[13], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xyzw : COLOR0
dcl_input v2.xy : TEXCOORD0
dcl_output_siv o0.xyzw, position
dcl_output o1.xyzw : COLOR0
dcl_output o2.xy : TEXCOORD0
dcl_output o3.xy : TEXCOORD1
dcl_temps 2
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xyzw, v1.xyzw
mad o2.xy, v2.xyxx, cb0[12].xyxx, cb0[12].zwzz
// The position in the GUI's space, then in the clip texture's.
mul r0.xyzw, v0.yyyy, cb0[5].xyzw
mad r0.xyzw, cb0[4].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[6].xyzw, v0.zzzz, r0.xyzw
mad r0.xyzw, cb0[7].xyzw, v0.wwww, r0.xyzw
mul r1.xy, r0.yyyy, cb0[9].xyxx
mad r1.xy, cb0[8].xyxx, r0.xxxx, r1.xyxx
mad r1.xy, cb0[10].xyxx, r0.zzzz, r1.xyxx
mad o3.xy, cb0[11].xyxx, r0.wwww, r1.xyxx
ret
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
out vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in vec4 colour;
in vec2 uv;
in vec2 clipUV;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv) * colour;
    tolva_FragColor.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clipUV;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv) * colour;
    tolva_FragColor.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "d3d11 " { SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_GUIClipTexture] 2D 1
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_sampler s0, mode_default
dcl_sampler s1, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_resource_texture2d (float,float,float,float) t1
dcl_input_ps linear v1.xyzw : COLOR0
dcl_input_ps linear v2.xy : TEXCOORD0
dcl_input_ps linear v3.xy : TEXCOORD1
dcl_output o0.xyzw
dcl_temps 2
sample r0.xyzw, v2.xyxx, t0.xyzw, s0
mul r0.xyzw, r0.xyzw, v1.xyzw
sample r1.xyzw, v3.xyxx, t1.xyzw, s1
mul o0.w, r0.w, r1.w
mov o0.xyz, r0.xyzx
ret
" }
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_GUIClipTexture] 2D 1
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
out vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in vec4 colour;
in vec2 uv;
in vec2 clipUV;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv) * colour;
    tolva_FragColor.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_GUIClipTexture] 2D 1
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 colour;
out highp vec2 uv;
out highp vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 colour;
in highp vec2 uv;
in highp vec2 clipUV;
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv) * colour;
    tolva_FragColor.a *= texture(_GUIClipTexture, clipUV).a;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
