// Shows the size of the spot light's shadow map that its forward-add pass receives: red is
// log2 of the map's width / 16 and green log2 of its height / 16 (from the map's texel size);
// blue when the pass has no map. Its forward-base pass draws black, its shadow-caster pass depth.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/MapSizeProbe" {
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
void main() { tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }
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
void main() { tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0); }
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
void main() { tolva_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }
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
uniform vec4 _ShadowMapTexture_TexelSize;
out vec4 tolva_FragColor;
void main() { vec2 texels = abs(_ShadowMapTexture_TexelSize.zw); tolva_FragColor = vec4(log2(texels) / 16.0, 0.0, 1.0); }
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
void main() { tolva_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }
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
uniform vec4 _ShadowMapTexture_TexelSize;
out vec4 tolva_FragColor;
void main() { vec2 texels = abs(_ShadowMapTexture_TexelSize.zw); tolva_FragColor = vec4(log2(texels) / 16.0, 0.0, 1.0); }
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
void main() { tolva_FragColor = vec4(0.0); }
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
void main() { tolva_FragColor = vec4(0.0); }
#endif
" }
            }
        }
    }
}
