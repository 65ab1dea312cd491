// Flat red, written for OpenGL ES 2.0 only.
Shader "Tests/RedES2" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "gles " { Bind "vertex" Vertex
"#version 100
precision mediump float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "gles " {
"#version 100
precision mediump float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
