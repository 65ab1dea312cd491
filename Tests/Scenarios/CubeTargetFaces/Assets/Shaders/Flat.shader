// Covers the middle of the target in white, ignoring the matrices.
Shader "Scenario/Flat" {
    Properties {  }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
in vec4 in_POSITION0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(1.0, 1.0, 1.0, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { 
"#version 150
#ifdef VERTEX
in vec4 in_POSITION0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(1.0, 1.0, 1.0, 1.0);
}
#endif
" }
            }
        }
    }
}
