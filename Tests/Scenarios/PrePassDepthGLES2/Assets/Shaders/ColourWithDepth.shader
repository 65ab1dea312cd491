// Draws its colour, unlit, and writes its depth in a shadow-caster pass; OpenGL ES 2.0 only.
Shader "Scenario/ColourWithDepthES2" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles " { Bind "vertex" Vertex
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main()
{
    gl_FragColor = _Color;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "gles " {
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main()
{
    gl_FragColor = _Color;
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ShadowCaster" }
            Program "vp" {
                SubProgram "gles " { Bind "vertex" Vertex
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main()
{
    gl_FragColor = _Color;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "gles " {
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
attribute vec4 _glesVertex;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main()
{
    gl_FragColor = _Color;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
