// A surface that shows only what it reflects: the scene's reflection cube along the view direction
// mirrored about the normal, at the material's mip level, with the cube's decode multiplier.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/Reflective" {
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
uniform vec3 _WorldSpaceCameraPos;
uniform float _Level;
in vec3 worldPosition;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos);
    vec3 direction = reflect(view, normalize(worldNormal));
    tolva_FragColor = vec4(textureLod(tolva_SpecCube0, direction, _Level).rgb * tolva_SpecCube0_HDR.x, 1.0);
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
uniform vec3 _WorldSpaceCameraPos;
uniform float _Level;
in vec3 worldPosition;
in vec3 worldNormal;
out vec4 tolva_FragColor;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos);
    vec3 direction = reflect(view, normalize(worldNormal));
    tolva_FragColor = vec4(textureLod(tolva_SpecCube0, direction, _Level).rgb * tolva_SpecCube0_HDR.x, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
