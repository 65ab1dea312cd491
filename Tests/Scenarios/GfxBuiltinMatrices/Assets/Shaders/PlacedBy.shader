// A flat colour, placed by one of three matrix products that must agree: _Which 0 by
// glstate_matrix_mvp; 1 by tolva_MatrixVP * _Object2World; 2 by
// glstate_matrix_projection * tolva_MatrixV * _Object2World.
Shader "Tests/PlacedBy" {
    Properties {
        _Color ("Colour", Color) = (1, 1, 1, 1)
        _Which ("Matrices", Float) = 0
    }
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 tolva_MatrixVP;
uniform mat4 tolva_MatrixV;
uniform mat4 glstate_matrix_projection;
uniform mat4 _Object2World;
uniform float _Which;
in vec4 in_POSITION0;
void main()
{
    if (_Which < 0.5)
        gl_Position = glstate_matrix_mvp * in_POSITION0;
    else if (_Which < 1.5)
        gl_Position = tolva_MatrixVP * (_Object2World * in_POSITION0);
    else
        gl_Position = glstate_matrix_projection * (tolva_MatrixV * (_Object2World * in_POSITION0));
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 tolva_MatrixVP;
uniform mat4 tolva_MatrixV;
uniform mat4 glstate_matrix_projection;
uniform mat4 _Object2World;
uniform float _Which;
in vec4 in_POSITION0;
void main()
{
    if (_Which < 0.5)
        gl_Position = glstate_matrix_mvp * in_POSITION0;
    else if (_Which < 1.5)
        gl_Position = tolva_MatrixVP * (_Object2World * in_POSITION0);
    else
        gl_Position = glstate_matrix_projection * (tolva_MatrixV * (_Object2World * in_POSITION0));
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
