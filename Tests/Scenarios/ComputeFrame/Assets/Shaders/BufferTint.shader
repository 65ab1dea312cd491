// Draws the first colour of the material's buffer "Tints" times the first of the global buffer
// "Shade", both read as storage buffers.
Shader "Scenario/BufferTint" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 430
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
layout(std430, binding = 0) readonly buffer Tints { vec4 tints[]; };
layout(std430, binding = 1) readonly buffer Shade { vec4 shade[]; };
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = tints[0] * shade[0];
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 430
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
layout(std430, binding = 0) readonly buffer Tints { vec4 tints[]; };
layout(std430, binding = 1) readonly buffer Shade { vec4 shade[]; };
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = tints[0] * shade[0];
}
#endif
" }
            }
        }
    }
}
