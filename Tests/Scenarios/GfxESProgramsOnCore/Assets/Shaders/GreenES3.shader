// Flat green, written for OpenGL ES 3.0 only.
Shader "Tests/GreenES3" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "gles3 " { Bind "vertex" Vertex
"#version 300 es
precision highp float;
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
    tolva_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "gles3 " {
"#version 300 es
precision highp float;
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
    tolva_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
