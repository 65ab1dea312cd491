// A blit pass: the source's colour times the material's colour.
Shader "Scenario/Tint" {
    Properties { _MainTex ("Source", 2D) = "white" {} _Color ("Tint", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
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
uniform vec4 _Color;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(_MainTex, uv).rgb * _Color.rgb, 1.0);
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
uniform vec4 _Color;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(_MainTex, uv).rgb * _Color.rgb, 1.0);
}
#endif
" }
            }
        }
    }
}
