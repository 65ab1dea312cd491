// Half the time, its sine and five times the frame's delta time as red, green and blue.
Shader "Test/TimeColor" {
    SubShader {
        Pass {
            Cull Off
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
uniform vec4 _Time;
uniform vec4 _SinTime;
uniform vec4 tolva_DeltaTime;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Time.y * 0.5, _SinTime.w, tolva_DeltaTime.x * 5.0, 1.0);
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
uniform vec4 _Time;
uniform vec4 _SinTime;
uniform vec4 tolva_DeltaTime;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Time.y * 0.5, _SinTime.w, tolva_DeltaTime.x * 5.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
