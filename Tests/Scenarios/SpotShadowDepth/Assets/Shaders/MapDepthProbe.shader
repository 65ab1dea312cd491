// Reads the spot light's shadow map back through its comparison sampler in the forward-add
// pass: red is 1 where the map's middle holds at least _Below, green at least _Above, blue where
// its corner holds at least 0.9999; all black without a map. Its forward-base pass draws black,
// its shadow-caster pass the depth of its vertices, unbiased.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/MapDepthProbe" {
    Properties {
        _Below ("Below", Float) = 0
        _Above ("Above", Float) = 1
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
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
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ForwardAdd" }
            ZWrite Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
uniform sampler2DShadow _ShadowMapTexture;
uniform float _Below;
uniform float _Above;
out vec4 tolva_FragColor;
void main()
{
    // 1 where the map holds at least the reference depth: the map's middle against a depth
    // just below and just above the caster's, and a corner the caster does not reach against
    // a depth just below the cleared 1
    float below = texture(_ShadowMapTexture, vec3(0.5, 0.5, _Below));
    float above = texture(_ShadowMapTexture, vec3(0.5, 0.5, _Above));
    float corner = texture(_ShadowMapTexture, vec3(0.02, 0.02, 0.9999));
    tolva_FragColor = vec4(below, above, corner, 1.0);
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
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
uniform sampler2DShadow _ShadowMapTexture;
uniform float _Below;
uniform float _Above;
out vec4 tolva_FragColor;
void main()
{
    // 1 where the map holds at least the reference depth: the map's middle against a depth
    // just below and just above the caster's, and a corner the caster does not reach against
    // a depth just below the cleared 1
    float below = texture(_ShadowMapTexture, vec3(0.5, 0.5, _Below));
    float above = texture(_ShadowMapTexture, vec3(0.5, 0.5, _Above));
    float corner = texture(_ShadowMapTexture, vec3(0.02, 0.02, 0.9999));
    tolva_FragColor = vec4(below, above, corner, 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ShadowCaster" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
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
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
            }
        }
    }
}
