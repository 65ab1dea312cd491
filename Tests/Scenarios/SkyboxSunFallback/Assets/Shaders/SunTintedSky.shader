// A sky of one pass (drawn on the sky sphere) that shows the sun it is drawn with: the red and
// green of its colour, and in blue the height of the direction towards it, 0.5 + 0.5 y.
Shader "Scenario/SunTintedSky" {
    SubShader {
        Tags { "Queue" = "Background" }
        Pass {
            ZWrite Off Cull Off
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
uniform vec4 _WorldSpaceLightPos0;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_LightColor0.rg, 0.5 + 0.5 * _WorldSpaceLightPos0.y, 1.0);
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
uniform vec4 _WorldSpaceLightPos0;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_LightColor0.rg, 0.5 + 0.5 * _WorldSpaceLightPos0.y, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
