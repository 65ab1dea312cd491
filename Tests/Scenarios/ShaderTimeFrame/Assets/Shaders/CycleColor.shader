// The time's cosine, a quarter of four times the time modulo pi, and the colour space's grey
// plus its luminance flag as red, green and blue.
Shader "Test/CycleColor" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _CosTime;
uniform vec4 _PiTime;
uniform vec4 tolva_ColorSpaceGrey;
uniform vec4 tolva_ColorSpaceLuminance;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_CosTime.w, _PiTime.w * 0.25, tolva_ColorSpaceGrey.x + tolva_ColorSpaceLuminance.w, 1.0);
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
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _CosTime;
uniform vec4 _PiTime;
uniform vec4 tolva_ColorSpaceGrey;
uniform vec4 tolva_ColorSpaceLuminance;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_CosTime.w, _PiTime.w * 0.25, tolva_ColorSpaceGrey.x + tolva_ColorSpaceLuminance.w, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
