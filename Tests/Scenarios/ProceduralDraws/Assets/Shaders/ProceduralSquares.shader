// Squares made from the vertex and instance IDs alone (no vertex input): six vertices a square,
// one square an instance, placed by "_Placement" and coloured by the instance's entry of the
// storage buffer "Colors".
Shader "Scenario/ProceduralSquares" {
    SubShader {
        Pass {
            Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 430
#ifdef VERTEX
// x, y: the first square's bottom left corner in clip space; z: the step right to the next
// instance; w: the side.
uniform vec4 _Placement;
layout(std430, binding = 0) readonly buffer Colors { vec4 colors[]; };
flat out vec4 colour;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main()
{
    vec2 corner = vec2(_Placement.x + float(gl_InstanceID) * _Placement.z, _Placement.y);
    gl_Position = vec4(corner + kCorners[gl_VertexID % 6] * _Placement.w, 0.0, 1.0);
    colour = colors[gl_InstanceID];
}
#endif
#ifdef FRAGMENT
flat in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 430
#ifdef VERTEX
// x, y: the first square's bottom left corner in clip space; z: the step right to the next
// instance; w: the side.
uniform vec4 _Placement;
layout(std430, binding = 0) readonly buffer Colors { vec4 colors[]; };
flat out vec4 colour;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main()
{
    vec2 corner = vec2(_Placement.x + float(gl_InstanceID) * _Placement.z, _Placement.y);
    gl_Position = vec4(corner + kCorners[gl_VertexID % 6] * _Placement.w, 0.0, 1.0);
    colour = colors[gl_InstanceID];
}
#endif
#ifdef FRAGMENT
flat in vec4 colour;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = colour;
}
#endif
" }
            }
        }
    }
}
