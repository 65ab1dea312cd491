// Covers the middle of the targets, ignoring the matrices, and writes a colour to each of two targets.
Shader "Scenario/TwoOutputs" {
    Properties {  }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 330
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
in vec2 uv;
layout(location = 0) out vec4 tolva_FragColor;
layout(location = 1) out vec4 tolva_FragColor1;
void main()
{
    tolva_FragColor = vec4(1.0, 0.2, uv.x * 0.5, 1.0);
    tolva_FragColor1 = vec4(0.0, 0.8, uv.y * 0.5, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { 
"#version 330
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
in vec2 uv;
layout(location = 0) out vec4 tolva_FragColor;
layout(location = 1) out vec4 tolva_FragColor1;
void main()
{
    tolva_FragColor = vec4(1.0, 0.2, uv.x * 0.5, 1.0);
    tolva_FragColor1 = vec4(0.0, 0.8, uv.y * 0.5, 1.0);
}
#endif
" }
            }
        }
    }
}
