// A terrain tree drawn unlit in its tint: the mesh scaled by the tree's "_TreeInstanceScale" and
// filled with its "_TreeInstanceColor", both set per tree by the terrain. Its billboard picture is
// drawn with the game's own shader "Tests/TreePicture", which fills it with green.
Shader "Tests/TreeTint" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeInstanceScale;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz * _TreeInstanceScale.xyz, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = _TreeInstanceColor;
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeInstanceScale;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz * _TreeInstanceScale.xyz, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _TreeInstanceColor;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = _TreeInstanceColor;
}
#endif
" }
            }
        }
    }
    Dependency "BillboardShader" = "Tests/TreePicture"
}
