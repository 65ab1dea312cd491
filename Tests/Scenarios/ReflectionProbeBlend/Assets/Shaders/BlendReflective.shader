// A surface that shows only what it reflects: the two reflection probes it samples, each along the
// view direction mirrored about the normal with its decode multiplier, mixed by the first probe's
// weight (the w of tolva_SpecCube0_BoxMin).
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/BlendReflective" {
    Properties {
        _Level ("Mip level", Float) = 0
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldPosition = (_Object2World * in_POSITION0).xyz;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
uniform samplerCube tolva_SpecCube0;
uniform vec4 tolva_SpecCube0_HDR;
uniform vec4 tolva_SpecCube0_BoxMin;
uniform samplerCube tolva_SpecCube1;
uniform vec4 tolva_SpecCube1_HDR;
uniform vec3 _WorldSpaceCameraPos;
uniform float _Level;
in vec3 worldPosition;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos);
    vec3 direction = reflect(view, normalize(worldNormal));
    vec3 first = textureLod(tolva_SpecCube0, direction, _Level).rgb * tolva_SpecCube0_HDR.x;
    vec3 second = textureLod(tolva_SpecCube1, direction, _Level).rgb * tolva_SpecCube1_HDR.x;
    tolva_FragColor = vec4(mix(second, first, tolva_SpecCube0_BoxMin.w), 1.0);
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
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldPosition = (_Object2World * in_POSITION0).xyz;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
uniform samplerCube tolva_SpecCube0;
uniform vec4 tolva_SpecCube0_HDR;
uniform vec4 tolva_SpecCube0_BoxMin;
uniform samplerCube tolva_SpecCube1;
uniform vec4 tolva_SpecCube1_HDR;
uniform vec3 _WorldSpaceCameraPos;
uniform float _Level;
in vec3 worldPosition;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos);
    vec3 direction = reflect(view, normalize(worldNormal));
    vec3 first = textureLod(tolva_SpecCube0, direction, _Level).rgb * tolva_SpecCube0_HDR.x;
    vec3 second = textureLod(tolva_SpecCube1, direction, _Level).rgb * tolva_SpecCube1_HDR.x;
    tolva_FragColor = vec4(mix(second, first, tolva_SpecCube0_BoxMin.w), 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
