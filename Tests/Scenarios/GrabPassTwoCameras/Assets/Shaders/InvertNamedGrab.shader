// Shows the inverse of what was behind the first object drawn with it: "_BGTex" is grabbed once
// per camera render and shared.
Shader "Test/InvertNamedGrab" {
    SubShader {
        Tags { "Queue" = "Transparent" }
        GrabPass { "_BGTex" }
        Pass {
            Cull Off
            ZWrite Off
            Program "vp" {
                SubProgram "opengl " { Bind "vertex" Vertex
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _BGTex;
uniform vec4 _BGTex_TexelSize;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_BGTex_TexelSize.xy);
    gl_FragColor = vec4(vec3(1.0) - texture2D(_BGTex, uv).rgb, 1.0);
}
#endif
" }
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
uniform sampler2D _BGTex;
uniform vec4 _BGTex_TexelSize;
out vec4 tolva_FragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_BGTex_TexelSize.xy);
    tolva_FragColor = vec4(vec3(1.0) - texture(_BGTex, uv).rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_BGTex] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _BGTex;
uniform vec4 _BGTex_TexelSize;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_BGTex_TexelSize.xy);
    gl_FragColor = vec4(vec3(1.0) - texture2D(_BGTex, uv).rgb, 1.0);
}
#endif
" }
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
uniform sampler2D _BGTex;
uniform vec4 _BGTex_TexelSize;
out vec4 tolva_FragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_BGTex_TexelSize.xy);
    tolva_FragColor = vec4(vec3(1.0) - texture(_BGTex, uv).rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
