// Draws the immediate-mode GUI's textures: the texture times the vertex colour, blended over
// what is behind, cut off outside the GUI clip rectangle: _GUIClipTextureMatrix maps the clip
// rectangle onto the opaque inside of _GUIClipTexture, whose transparent border is sampled
// everywhere outside it.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-GUITextureClip" {
    Properties { _MainTex ("Texture", 2D) = "white" {} }
    SubShader {
        Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
        Pass {
            ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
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
