// A sky of six images: pass i draws face i with its image, tinted. The legacy desktop OpenGL
// device's GLSL reads the fixed-function GL state (matrices, vertex arrays); the OpenGL core
// device's the same picture through its own inputs.
Shader "Scenario/Legacy Sky" {
    Properties {
        _Tint ("Tint Color", Color) = (1, 1, 1, 1)
        _FrontTex ("Front", 2D) = "white" {}
        _BackTex ("Back", 2D) = "white" {}
        _LeftTex ("Left", 2D) = "white" {}
        _RightTex ("Right", 2D) = "white" {}
        _UpTex ("Up", 2D) = "white" {}
        _DownTex ("Down", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Background" "RenderType" = "Background" }
        Pass {
            Name "FRONT"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
void main()
{
    gl_FragColor = texture2D(_FrontTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FrontTex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_FrontTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
void main()
{
    gl_FragColor = texture2D(_FrontTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { SetTexture 0 [_FrontTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _FrontTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_FrontTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "BACK"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _BackTex;
void main()
{
    gl_FragColor = texture2D(_BackTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _BackTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_BackTex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_BackTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _BackTex;
void main()
{
    gl_FragColor = texture2D(_BackTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { SetTexture 0 [_BackTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _BackTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_BackTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "LEFT"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _LeftTex;
void main()
{
    gl_FragColor = texture2D(_LeftTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _LeftTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_LeftTex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_LeftTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _LeftTex;
void main()
{
    gl_FragColor = texture2D(_LeftTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { SetTexture 0 [_LeftTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _LeftTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_LeftTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "RIGHT"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _RightTex;
void main()
{
    gl_FragColor = texture2D(_RightTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _RightTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_RightTex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_RightTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _RightTex;
void main()
{
    gl_FragColor = texture2D(_RightTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { SetTexture 0 [_RightTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _RightTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_RightTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "UP"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _UpTex;
void main()
{
    gl_FragColor = texture2D(_UpTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _UpTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_UpTex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_UpTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _UpTex;
void main()
{
    gl_FragColor = texture2D(_UpTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { SetTexture 0 [_UpTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _UpTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_UpTex, uv) * _Tint;
}
#endif
" }
            }
        }
        Pass {
            Name "DOWN"
            ZWrite Off Cull Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _DownTex;
void main()
{
    gl_FragColor = texture2D(_DownTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _DownTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_DownTex, uv) * _Tint;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_DownTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _DownTex;
void main()
{
    gl_FragColor = texture2D(_DownTex, gl_TexCoord[0].xy) * _Tint;
}
#endif
" }
                SubProgram "glcore " { SetTexture 0 [_DownTex] 2D 0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Tint;
uniform sampler2D _DownTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_DownTex, uv) * _Tint;
}
#endif
" }
            }
        }
    }
    Fallback Off
}
