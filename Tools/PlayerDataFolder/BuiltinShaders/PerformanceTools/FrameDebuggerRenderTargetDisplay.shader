// Shows a render target for the frame debugger: the texture's values rescaled from the levels'
// minimum (x) to their maximum (y), masked by the channels; a mask of one channel shows that
// channel as grey.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/FrameDebuggerRenderTargetDisplay" {
    Properties {
        _MainTex ("Texture", any) = "white" {}
        _Channels ("Channels", Vector) = (1, 1, 1, 1)
        _Levels ("Levels", Vector) = (0, 1, 0, 0)
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Channels;
uniform vec4 _Levels;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec4 value = (texture(_MainTex, uv) - _Levels.x) / max(_Levels.y - _Levels.x, 0.00001);
    float single = step(dot(_Channels, vec4(1.0)), 1.0);
    tolva_FragColor = mix(vec4(value.rgb * _Channels.rgb, 1.0), vec4(vec3(dot(value, _Channels)), 1.0), single);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Channels;
uniform highp vec4 _Levels;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    highp vec4 value = (texture(_MainTex, uv) - _Levels.x) / max(_Levels.y - _Levels.x, 0.00001);
    highp float single = step(dot(_Channels, vec4(1.0)), 1.0);
    tolva_FragColor = mix(vec4(value.rgb * _Channels.rgb, 1.0), vec4(vec3(dot(value, _Channels)), 1.0), single);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 100
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Channels;
uniform highp vec4 _Levels;
varying highp vec2 uv;
void main()
{
    highp vec4 value = (texture2D(_MainTex, uv) - _Levels.x) / max(_Levels.y - _Levels.x, 0.00001);
    highp float single = step(dot(_Channels, vec4(1.0)), 1.0);
    gl_FragColor = mix(vec4(value.rgb * _Channels.rgb, 1.0), vec4(vec3(dot(value, _Channels)), 1.0), single);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [_MainTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Channels;
uniform vec4 _Levels;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    vec4 value = (texture(_MainTex, uv) - _Levels.x) / max(_Levels.y - _Levels.x, 0.00001);
    float single = step(dot(_Channels, vec4(1.0)), 1.0);
    tolva_FragColor = mix(vec4(value.rgb * _Channels.rgb, 1.0), vec4(vec3(dot(value, _Channels)), 1.0), single);
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [_MainTex] 2D 0
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Channels;
uniform highp vec4 _Levels;
in highp vec2 uv;
out lowp vec4 tolva_FragColor;
void main()
{
    highp vec4 value = (texture(_MainTex, uv) - _Levels.x) / max(_Levels.y - _Levels.x, 0.00001);
    highp float single = step(dot(_Channels, vec4(1.0)), 1.0);
    tolva_FragColor = mix(vec4(value.rgb * _Channels.rgb, 1.0), vec4(vec3(dot(value, _Channels)), 1.0), single);
}
#endif
" }
                SubProgram "gles " { SetTexture 0 [_MainTex] 2D 0
"#version 100
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec2 _glesMultiTexCoord0;
varying highp vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Channels;
uniform highp vec4 _Levels;
varying highp vec2 uv;
void main()
{
    highp vec4 value = (texture2D(_MainTex, uv) - _Levels.x) / max(_Levels.y - _Levels.x, 0.00001);
    highp float single = step(dot(_Channels, vec4(1.0)), 1.0);
    gl_FragColor = mix(vec4(value.rgb * _Channels.rgb, 1.0), vec4(vec3(dot(value, _Channels)), 1.0), single);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
