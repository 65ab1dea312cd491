// An opaque surface showing the texels of one mip level of its texture as they are, unfiltered.
Shader "Test/MipLevel" {
    Properties {
        _MainTex ("Texture", 2D) = "" {}
        _Level ("Mip level", Float) = 0
    }
    SubShader {
        Pass {
            Cull Off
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
uniform float _Level;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    int level = int(_Level);
    ivec2 size = textureSize(_MainTex, level);
    ivec2 texel = min(ivec2(uv * vec2(size)), size - ivec2(1));
    tolva_FragColor = vec4(texelFetch(_MainTex, texel, level).rgb, 1.0);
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
uniform float _Level;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    int level = int(_Level);
    ivec2 size = textureSize(_MainTex, level);
    ivec2 texel = min(ivec2(uv * vec2(size)), size - ivec2(1));
    tolva_FragColor = vec4(texelFetch(_MainTex, texel, level).rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
