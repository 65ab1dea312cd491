// An opaque surface showing its texture.
Shader "Test/Textured" {
    Properties {
        _MainTex ("Texture", 2D) = "" {}
    }
    SubShader {
        Pass {
            Cull Off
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
uniform sampler2D _MainTex;
void main()
{
    gl_FragColor = vec4(texture2D(_MainTex, gl_TexCoord[0].xy).rgb, 1.0);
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
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(_MainTex, uv).rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_MainTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
void main()
{
    gl_FragColor = vec4(texture2D(_MainTex, gl_TexCoord[0].xy).rgb, 1.0);
}
#endif
" }
                SubProgram "glcore " {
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
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(_MainTex, uv).rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
