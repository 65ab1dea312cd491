// Forward only (the deferred paths hand it to the forward loop): shows the fog density it is drawn
// with, times 25, in red.
Shader "Scenario/FogDensity" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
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
uniform vec4 tolva_FogDensity;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_FogDensity.x * 25.0, 0.0, 0.0, 1.0);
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
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 tolva_FogDensity;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(tolva_FogDensity.x * 25.0, 0.0, 0.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
