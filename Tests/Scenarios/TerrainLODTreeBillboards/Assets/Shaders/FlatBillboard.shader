// A tree's last level seen from straight above: the billboard laid flat around its pivot, the
// asset's width (times the billboard's x scale) along x and its height (times its y scale) along
// z, filled green.
Shader "Tests/FlatBillboard" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 Bind "texcoord1" TexCoord1
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_BillboardSize;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
void main()
{
    vec3 centre = (_Object2World * vec4(in_POSITION0.xyz, 1.0)).xyz;
    vec3 world = centre + vec3((in_TEXCOORD0.x - 0.5) * tolva_BillboardSize.x * in_TEXCOORD1.x, 0.0,
                               (in_TEXCOORD0.y - 0.5) * tolva_BillboardSize.y * in_TEXCOORD1.y);
    gl_Position = glstate_matrix_mvp * (inverse(_Object2World) * vec4(world, 1.0));
}
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_BillboardSize;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
void main()
{
    vec3 centre = (_Object2World * vec4(in_POSITION0.xyz, 1.0)).xyz;
    vec3 world = centre + vec3((in_TEXCOORD0.x - 0.5) * tolva_BillboardSize.x * in_TEXCOORD1.x, 0.0,
                               (in_TEXCOORD0.y - 0.5) * tolva_BillboardSize.y * in_TEXCOORD1.y);
    gl_Position = glstate_matrix_mvp * (inverse(_Object2World) * vec4(world, 1.0));
}
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
