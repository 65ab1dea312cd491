// Shows where a particle corner reads a texture sheet, as a blending particle shader reads it:
// its texture coordinates blended towards the next frame's (the tangent's x and y) by the blend
// (the tangent's z) in red and green, and its colour's alpha in blue; unlit and opaque, from both
// sides.
Shader "Tests/ParticleSheetUV" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
in vec4 in_TANGENT0;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = mix(in_TEXCOORD0, in_TANGENT0.xy, in_TANGENT0.z);
}
#endif
#ifdef FRAGMENT
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(uv.x, uv.y, colour.a, 1.0);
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
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
in vec4 in_TANGENT0;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = mix(in_TEXCOORD0, in_TANGENT0.xy, in_TANGENT0.z);
}
#endif
#ifdef FRAGMENT
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(uv.x, uv.y, colour.a, 1.0);
}
#endif
" }
            }
        }
    }
}
