// Shows the inverse of what is behind it: the screen is grabbed afresh for every object drawn.
Shader "Test/InvertGrab" {
    SubShader {
        Tags { "Queue" = "Transparent" }
        GrabPass { }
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
uniform sampler2D _GrabTexture;
uniform vec4 _GrabTexture_TexelSize;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_GrabTexture_TexelSize.xy);
    gl_FragColor = vec4(vec3(1.0) - texture2D(_GrabTexture, uv).rgb, 1.0);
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
uniform sampler2D _GrabTexture;
uniform vec4 _GrabTexture_TexelSize;
out vec4 tolva_FragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_GrabTexture_TexelSize.xy);
    tolva_FragColor = vec4(vec3(1.0) - texture(_GrabTexture, uv).rgb, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "opengl " { SetTexture 0 [_GrabTexture] 2D 0
"#ifdef VERTEX
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _GrabTexture;
uniform vec4 _GrabTexture_TexelSize;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_GrabTexture_TexelSize.xy);
    gl_FragColor = vec4(vec3(1.0) - texture2D(_GrabTexture, uv).rgb, 1.0);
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
uniform sampler2D _GrabTexture;
uniform vec4 _GrabTexture_TexelSize;
out vec4 tolva_FragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy * abs(_GrabTexture_TexelSize.xy);
    tolva_FragColor = vec4(vec3(1.0) - texture(_GrabTexture, uv).rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
