// Shows each vertex's colour, blended across the triangles, unlit.
Shader "Tests/VertexColour" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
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
in vec4 in_COLOR0;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
    }
}
