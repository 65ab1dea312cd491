// Shows each surface's object-space normal as its colour, (n + 1) / 2, unlit, so that every face
// of a box has its own flat colour.
Shader "Tests/NormalColour" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 normal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    normal = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
in vec3 normal;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(normal * 0.5 + 0.5, 1.0);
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
in vec3 in_NORMAL0;
out vec3 normal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    normal = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
in vec3 normal;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(normal * 0.5 + 0.5, 1.0);
}
#endif
" }
            }
        }
    }
}
