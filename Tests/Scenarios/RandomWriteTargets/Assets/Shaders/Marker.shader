// Draws its colour and, for each pixel (x, y), writes (0.2 (x + 1), 0.2 (y + 1), the colour's
// blue, 1) into the image of random-write slot 1, and counts itself into the buffer of slot 2:
// word 0 once, word 1 + x by y + 1.
Shader "Scenario/Marker" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 430
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
layout(binding = 1, rgba8) uniform writeonly image2D _Marks;
layout(std430, binding = 2) buffer Hits { uint hits[]; };
out vec4 tolva_FragColor;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    imageStore(_Marks, p, vec4(0.2 * float(p.x + 1), 0.2 * float(p.y + 1), _Color.b, 1.0));
    atomicAdd(hits[0], 1u);
    atomicAdd(hits[1 + p.x], uint(p.y + 1));
    tolva_FragColor = _Color;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 430
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
layout(binding = 1, rgba8) uniform writeonly image2D _Marks;
layout(std430, binding = 2) buffer Hits { uint hits[]; };
out vec4 tolva_FragColor;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    imageStore(_Marks, p, vec4(0.2 * float(p.x + 1), 0.2 * float(p.y + 1), _Color.b, 1.0));
    atomicAdd(hits[0], 1u);
    atomicAdd(hits[1 + p.x], uint(p.y + 1));
    tolva_FragColor = _Color;
}
#endif
" }
            }
        }
    }
}
