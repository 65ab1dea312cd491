// A diffuse surface of one colour on the light pre-pass path, for OpenGL ES 2.0 only: its base
// pass writes the world normal, its final pass lights the colour with the light buffer
// (2^-light), without ambient.
Shader "Scenario/LitSurfaceES2" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "PrePassBase" }
            Program "vp" {
                SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (vec4(_glesNormal, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
varying vec3 worldNormal;
void main()
{
    gl_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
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
uniform mat4 _World2Object;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (vec4(_glesNormal, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
varying vec3 worldNormal;
void main()
{
    gl_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "PrePassFinal" }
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
void main()
{
    vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(0.00001)));
    gl_FragColor = vec4(_Color.rgb * light, 1.0);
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
void main()
{
    vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(0.00001)));
    gl_FragColor = vec4(_Color.rgb * light, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
