// Blends two cube textures into a face of a cube render target: _TexA towards _TexB by _value,
// both sampled at _Level.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/CubeBlend" {
    Properties {
        _TexA ("Cube A", Cube) = "white" {}
        _TexB ("Cube B", Cube) = "white" {}
        _value ("Blend", Float) = 0
        _Level ("Level", Float) = 0
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _value;
uniform float _Level;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = mix(textureLod(_TexA, uv, _Level), textureLod(_TexB, uv, _Level), _value);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform float _value;
uniform float _Level;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = mix(textureLod(_TexA, uv, _Level), textureLod(_TexB, uv, _Level), _value);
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
in vec3 in_TEXCOORD0;
out vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _value;
uniform float _Level;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = mix(textureLod(_TexA, uv, _Level), textureLod(_TexB, uv, _Level), _value);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform float _value;
uniform float _Level;
in vec3 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = mix(textureLod(_TexA, uv, _Level), textureLod(_TexB, uv, _Level), _value);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
