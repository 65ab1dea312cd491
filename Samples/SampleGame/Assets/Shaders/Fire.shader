// The sample fire's flames: each particle's colour, weighted by its alpha, fading from the quad's
// centre to its rim, added to what is behind it. Unlit, not fogged, drawn from both sides after
// the opaque scene, writing no depth.
Shader "Sample/Fire" {
    SubShader {
        Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
        Pass {
            Cull Off
            ZWrite Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "color" Color Bind "texcoord" TexCoord0
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float glow = clamp(1.0 - length(uv * 2.0 - 1.0), 0.0, 1.0);
    tolva_FragColor = vec4(colour.rgb * (colour.a * glow * glow * 0.6), 1.0);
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
out vec4 colour;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    colour = in_COLOR0;
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
in vec4 colour;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    float glow = clamp(1.0 - length(uv * 2.0 - 1.0), 0.0, 1.0);
    tolva_FragColor = vec4(colour.rgb * (colour.a * glow * glow * 0.6), 1.0);
}
#endif
" }
            }
        }
    }
}
