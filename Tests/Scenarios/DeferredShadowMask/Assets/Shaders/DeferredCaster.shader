// A diffuse surface of one colour for the deferred shading path. Its G-buffer pass writes the
// colour as albedo, the world normal, and the ambient light it receives (encoded as 2^-light) as
// emission; the built-in deferred shading adds the lights. Its shadow-caster pass writes depth,
// or for a point light's cube the distance to the light over the light's range.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Scenario/DeferredCaster" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Tags { "LightMode" = "Deferred" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_ARB_explicit_attrib_location : require
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
in vec3 worldNormal;
layout(location = 0) out vec4 albedoOut;
layout(location = 1) out vec4 specularOut;
layout(location = 2) out vec4 normalOut;
layout(location = 3) out vec4 emissionOut;
void main()
{
    albedoOut = vec4(_Color.rgb, 1.0);
    specularOut = vec4(0.0);
    normalOut = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    emissionOut = vec4(exp2(-_Color.rgb * glstate_lightmodel_ambient.rgb), 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_ARB_explicit_attrib_location : require
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
in vec3 worldNormal;
layout(location = 0) out vec4 albedoOut;
layout(location = 1) out vec4 specularOut;
layout(location = 2) out vec4 normalOut;
layout(location = 3) out vec4 emissionOut;
void main()
{
    albedoOut = vec4(_Color.rgb, 1.0);
    specularOut = vec4(0.0);
    normalOut = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    emissionOut = vec4(exp2(-_Color.rgb * glstate_lightmodel_ambient.rgb), 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ShadowCaster" }
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" } Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _LightPositionRange;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * _LightPositionRange.w);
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
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SHADOWS_CUBE" }
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_LightShadowBias;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    gl_Position.z += tolva_LightShadowBias.x * gl_Position.w;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _LightPositionRange;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * _LightPositionRange.w);
}
#endif
" }
            }
        }
    }
}
