// A transparent strip that shows the camera's depth texture behind each of its pixels (as a soft
// particle reads it) in red, and the texture a command buffer named "_BasePassDepth" in green;
// OpenGL ES 2.0 only.
Shader "Scenario/DepthProbeES2" {
    SubShader {
        Tags { "Queue" = "Transparent" }
        Pass {
            ZWrite Off Cull Off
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
uniform vec4 _ScreenParams;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _BasePassDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    gl_FragColor = vec4(texture2D(_CameraDepthTexture, uv).r, texture2D(_BasePassDepth, uv).r, 0.0, 1.0);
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
uniform vec4 _ScreenParams;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _BasePassDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    gl_FragColor = vec4(texture2D(_CameraDepthTexture, uv).r, texture2D(_BasePassDepth, uv).r, 0.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
