// Draws what cannot be drawn otherwise in plain magenta: every shader that cannot be used stands
// in with this one.
Shader "Hidden/Internal-ErrorShader" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
uniform mat4 glstate_matrix_mvp;
in vec4 tolva_Vertex;
void main()
{
    gl_Position = glstate_matrix_mvp * tolva_Vertex;
}
" }
                SubProgram "gles3 " { Bind "vertex" Vertex
"#version 300 es
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 tolva_Vertex;
void main()
{
    gl_Position = glstate_matrix_mvp * tolva_Vertex;
}
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
" }
                SubProgram "gles3 " {
"#version 300 es
out lowp vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
" }
            }
        }
    }
    Fallback Off
}
