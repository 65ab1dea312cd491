// Softens the splash logo's shadow texture: each texel becomes the mean of four bilinear samples
// around it, as the texture is copied into a texture of another size.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-SplashShadowBlur" {
    Properties { _MainTex ("Shadow", 2D) = "black" {} }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    tolva_FragColor = 0.25 * (texture(_MainTex, uv + vec2(-0.75, -0.75) * texel) + texture(_MainTex, uv + vec2(0.75, -0.75) * texel)
                              + texture(_MainTex, uv + vec2(-0.75, 0.75) * texel) + texture(_MainTex, uv + vec2(0.75, 0.75) * texel));
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    tolva_FragColor = 0.25 * (texture(_MainTex, uv + vec2(-0.75, -0.75) * texel) + texture(_MainTex, uv + vec2(0.75, -0.75) * texel)
                              + texture(_MainTex, uv + vec2(-0.75, 0.75) * texel) + texture(_MainTex, uv + vec2(0.75, 0.75) * texel));
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    tolva_FragColor = 0.25 * (texture(_MainTex, uv + vec2(-0.75, -0.75) * texel) + texture(_MainTex, uv + vec2(0.75, -0.75) * texel)
                              + texture(_MainTex, uv + vec2(-0.75, 0.75) * texel) + texture(_MainTex, uv + vec2(0.75, 0.75) * texel));
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_MainTex] 2D 0
"#version 300 es
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    tolva_FragColor = 0.25 * (texture(_MainTex, uv + vec2(-0.75, -0.75) * texel) + texture(_MainTex, uv + vec2(0.75, -0.75) * texel)
                              + texture(_MainTex, uv + vec2(-0.75, 0.75) * texel) + texture(_MainTex, uv + vec2(0.75, 0.75) * texel));
}
#endif
" }
            }
        }
    }
    Fallback Off
}
