// A projector's material: the pattern where the projector's frustum meets a surface, drawn over
// it (equal depth passes). "_Projector" gives the pattern's coordinates (divided by w),
// "_ProjectorDistance" dims the pattern towards the far plane by 2 (1 - distance), and
// "_ProjectorClip" (0 at the near plane, 1 at the far one) bounds it in depth and shows in blue.
Shader "Tests/ProjectedPattern" {
    Properties {
        _ShadowTex ("Pattern", 2D) = "white" {}
    }
    SubShader {
        Pass {
            ZWrite Off ZTest LEqual Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Projector;
uniform mat4 _ProjectorDistance;
uniform mat4 _ProjectorClip;
in vec4 in_POSITION0;
out vec4 patternPosition;
out float distanceAlong;
out float clipDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    patternPosition = _Projector * in_POSITION0;
    distanceAlong = (_ProjectorDistance * in_POSITION0).x;
    clipDepth = (_ProjectorClip * in_POSITION0).x;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _ShadowTex;
in vec4 patternPosition;
in float distanceAlong;
in float clipDepth;
out vec4 tolva_FragColor;
void main()
{
    vec2 uv = patternPosition.xy / patternPosition.w;
    if (patternPosition.w <= 0.0 || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || clipDepth < 0.0 || clipDepth > 1.0)
        discard;
    vec3 pattern = texture(_ShadowTex, uv).rgb * 2.0 * (1.0 - distanceAlong);
    tolva_FragColor = vec4(pattern.rg, clipDepth, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Projector;
uniform mat4 _ProjectorDistance;
uniform mat4 _ProjectorClip;
in vec4 in_POSITION0;
out vec4 patternPosition;
out float distanceAlong;
out float clipDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    patternPosition = _Projector * in_POSITION0;
    distanceAlong = (_ProjectorDistance * in_POSITION0).x;
    clipDepth = (_ProjectorClip * in_POSITION0).x;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _ShadowTex;
in vec4 patternPosition;
in float distanceAlong;
in float clipDepth;
out vec4 tolva_FragColor;
void main()
{
    vec2 uv = patternPosition.xy / patternPosition.w;
    if (patternPosition.w <= 0.0 || any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))) || clipDepth < 0.0 || clipDepth > 1.0)
        discard;
    vec3 pattern = texture(_ShadowTex, uv).rgb * 2.0 * (1.0 - distanceAlong);
    tolva_FragColor = vec4(pattern.rg, clipDepth, 1.0);
}
#endif
" }
            }
        }
    }
}
