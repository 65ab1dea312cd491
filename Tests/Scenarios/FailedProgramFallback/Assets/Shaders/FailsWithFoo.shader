// The first sub-shader's pass has a vertex variant for FOO and a fragment variant without it
// that do not compile; its other two variants do, and are made when the shader is parsed. Drawn
// with FOO, every variant of the pass fails in turn, so the pass draws with the error shader
// once and the sub-shader is dropped after the render; the second sub-shader draws green.
Shader "Test/FailsWithFoo" {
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
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 1.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "FOO" } Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
void main()
{
    this does not compile;
}
#endif
#ifdef FRAGMENT
void main()
{
    this does not compile;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { Keywords { "FOO" }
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
    tolva_FragColor = vec4(0.0, 0.0, 1.0, 1.0);
}
#endif
" }
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
void main()
{
    this does not compile;
}
#endif
#ifdef FRAGMENT
void main()
{
    this does not compile;
}
#endif
" }
            }
        }
    }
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
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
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
    tolva_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
