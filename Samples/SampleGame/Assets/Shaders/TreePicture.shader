// The picture a sample tree leaves in the terrain's imposter texture, for the billboards it draws
// beyond its billboard distance: the capsule lifted to stand on its end, in the tree's colour,
// unlit (the billboards are tinted and lit per tree when drawn).
Shader "Sample/Tree Picture" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz + vec3(0.0, 1.0, 0.0), 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb, 1.0);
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
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xyz + vec3(0.0, 1.0, 0.0), 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(_Color.rgb, 1.0);
}
#endif
" }
            }
        }
    }
}
