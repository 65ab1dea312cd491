// Softens the splash logo's shadow texture: each texel becomes the mean of four bilinear samples
// around it, as the texture is copied into a texture of another size. The second pass blurs
// three textures at once, each into its own colour target, so the logo's three shadow passes are
// blurred by one draw a step instead of one a pass.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-SplashShadowBlur" {
    Properties { _MainTex ("Shadow", 2D) = "black" {} _MainTex1 ("Second shadow", 2D) = "black" {} _MainTex2 ("Third shadow", 2D) = "black" {} }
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
#extension GL_ARB_explicit_attrib_location : require
uniform sampler2D _MainTex;
uniform sampler2D _MainTex1;
uniform sampler2D _MainTex2;
in vec2 uv;
layout(location = 0) out vec4 blurred0;
layout(location = 1) out vec4 blurred1;
layout(location = 2) out vec4 blurred2;
vec4 Blur(sampler2D source)
{
    vec2 texel = 1.0 / vec2(textureSize(source, 0));
    return 0.25 * (texture(source, uv + vec2(-0.75, -0.75) * texel) + texture(source, uv + vec2(0.75, -0.75) * texel)
                   + texture(source, uv + vec2(-0.75, 0.75) * texel) + texture(source, uv + vec2(0.75, 0.75) * texel));
}
void main()
{
    blurred0 = Blur(_MainTex);
    blurred1 = Blur(_MainTex1);
    blurred2 = Blur(_MainTex2);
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
uniform sampler2D _MainTex1;
uniform sampler2D _MainTex2;
in vec2 uv;
layout(location = 0) out vec4 blurred0;
layout(location = 1) out vec4 blurred1;
layout(location = 2) out vec4 blurred2;
vec4 Blur(sampler2D source)
{
    vec2 texel = 1.0 / vec2(textureSize(source, 0));
    return 0.25 * (texture(source, uv + vec2(-0.75, -0.75) * texel) + texture(source, uv + vec2(0.75, -0.75) * texel)
                   + texture(source, uv + vec2(-0.75, 0.75) * texel) + texture(source, uv + vec2(0.75, 0.75) * texel));
}
void main()
{
    blurred0 = Blur(_MainTex);
    blurred1 = Blur(_MainTex1);
    blurred2 = Blur(_MainTex2);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_MainTex1] 2D 1 SetTexture 2 [_MainTex2] 2D 2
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
#extension GL_ARB_explicit_attrib_location : require
uniform sampler2D _MainTex;
uniform sampler2D _MainTex1;
uniform sampler2D _MainTex2;
in vec2 uv;
layout(location = 0) out vec4 blurred0;
layout(location = 1) out vec4 blurred1;
layout(location = 2) out vec4 blurred2;
vec4 Blur(sampler2D source)
{
    vec2 texel = 1.0 / vec2(textureSize(source, 0));
    return 0.25 * (texture(source, uv + vec2(-0.75, -0.75) * texel) + texture(source, uv + vec2(0.75, -0.75) * texel)
                   + texture(source, uv + vec2(-0.75, 0.75) * texel) + texture(source, uv + vec2(0.75, 0.75) * texel));
}
void main()
{
    blurred0 = Blur(_MainTex);
    blurred1 = Blur(_MainTex1);
    blurred2 = Blur(_MainTex2);
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_MainTex1] 2D 1 SetTexture 2 [_MainTex2] 2D 2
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
uniform sampler2D _MainTex1;
uniform sampler2D _MainTex2;
in vec2 uv;
layout(location = 0) out vec4 blurred0;
layout(location = 1) out vec4 blurred1;
layout(location = 2) out vec4 blurred2;
vec4 Blur(sampler2D source)
{
    vec2 texel = 1.0 / vec2(textureSize(source, 0));
    return 0.25 * (texture(source, uv + vec2(-0.75, -0.75) * texel) + texture(source, uv + vec2(0.75, -0.75) * texel)
                   + texture(source, uv + vec2(-0.75, 0.75) * texel) + texture(source, uv + vec2(0.75, 0.75) * texel));
}
void main()
{
    blurred0 = Blur(_MainTex);
    blurred1 = Blur(_MainTex1);
    blurred2 = Blur(_MainTex2);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
