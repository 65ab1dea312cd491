// Shows the colour the forward base pass gives its main directional light (colour times
// intensity), unshaded, so that a read-back pixel is that value.
// The GLSL holds both stages, in VERTEX and FRAGMENT blocks; the fragment program carries the
// same text.
Shader "Scenario/LightColour" {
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
uniform vec4 _LightColor0;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_LightColor0.rgb, 1.0);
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
uniform vec4 _LightColor0;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_LightColor0.rgb, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
