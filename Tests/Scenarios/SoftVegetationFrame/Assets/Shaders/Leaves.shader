// Leaves of one colour, and a second pass that paints them green where soft vegetation is on: it
// requires the option, so at quality levels without it only the first pass draws.
Shader "Test/Leaves" {
    Properties {
        _Color ("Color", Color) = (1, 0, 0, 1)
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
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = _Color;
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
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = _Color;
}
#endif
" }
            }
        }
        Pass {
            Tags { "RequireOptions" = "SoftVegetation" }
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
