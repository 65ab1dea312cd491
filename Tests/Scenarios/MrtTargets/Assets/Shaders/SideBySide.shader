// A blit pass: the source on the left half, the second texture on the right.
Shader "Scenario/SideBySide" {
    Properties { _MainTex ("Left", 2D) = "white" {} _Second ("Right", 2D) = "white" {} }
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
uniform sampler2D _Second;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    if (uv.x < 0.5)
        tolva_FragColor = texture(_MainTex, vec2(uv.x * 2.0, uv.y));
    else
        tolva_FragColor = texture(_Second, vec2(uv.x * 2.0 - 1.0, uv.y));
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0 SetTexture 1 [_Second] 2D 1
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
uniform sampler2D _Second;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    if (uv.x < 0.5)
        tolva_FragColor = texture(_MainTex, vec2(uv.x * 2.0, uv.y));
    else
        tolva_FragColor = texture(_Second, vec2(uv.x * 2.0 - 1.0, uv.y));
}
#endif
" }
            }
        }
    }
}
