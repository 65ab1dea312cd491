// A square made from the vertex IDs alone (no vertex input), placed by "_Placement" and drawn in
// "_Color", unlit.
Shader "Scenario/PlacedSquare" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
// x, y: the square's bottom left corner in clip space; w: its side (0 draws nothing).
uniform vec4 _Placement;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main()
{
    gl_Position = vec4(_Placement.xy + kCorners[gl_VertexID % 6] * _Placement.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = _Color;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
// x, y: the square's bottom left corner in clip space; w: its side (0 draws nothing).
uniform vec4 _Placement;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main()
{
    gl_Position = vec4(_Placement.xy + kCorners[gl_VertexID % 6] * _Placement.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = _Color;
}
#endif
" }
            }
        }
    }
}
