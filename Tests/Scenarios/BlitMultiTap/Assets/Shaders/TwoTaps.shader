// Two taps of the source: its red at the first set of texture coordinates, then at the second;
// blue and alpha show "_BlurOffsets" (the first offset, 0, the flip).
Shader "Scenario/TwoTaps" {
    Properties { _MainTex ("Source", 2D) = "white" {} }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 Bind "texcoord1" TexCoord1
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec2 in_TEXCOORD1;
out vec2 tap0;
out vec2 tap1;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    tap0 = in_TEXCOORD0;
    tap1 = in_TEXCOORD1;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _BlurOffsets;
in vec2 tap0;
in vec2 tap1;
out vec4 tolva_FragColor;
void main()
{
    vec4 first = texture(_MainTex, tap0);
    vec4 second = texture(_MainTex, tap1);
    tolva_FragColor = vec4(first.r, second.r, 0.2 * _BlurOffsets.x + 0.4 * _BlurOffsets.y + 0.5 * _BlurOffsets.z, 1.0 - 0.5 * _BlurOffsets.w);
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
in vec2 in_TEXCOORD1;
out vec2 tap0;
out vec2 tap1;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    tap0 = in_TEXCOORD0;
    tap1 = in_TEXCOORD1;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _BlurOffsets;
in vec2 tap0;
in vec2 tap1;
out vec4 tolva_FragColor;
void main()
{
    vec4 first = texture(_MainTex, tap0);
    vec4 second = texture(_MainTex, tap1);
    tolva_FragColor = vec4(first.r, second.r, 0.2 * _BlurOffsets.x + 0.4 * _BlurOffsets.y + 0.5 * _BlurOffsets.z, 1.0 - 0.5 * _BlurOffsets.w);
}
#endif
" }
            }
        }
    }
}
