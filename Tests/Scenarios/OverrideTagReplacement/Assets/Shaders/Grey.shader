// An opaque surface of one grey: what the camera would draw without replacement.
Shader "Scenario/Grey" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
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
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.5, 0.5, 0.5, 1.0);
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
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.5, 0.5, 0.5, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
