// A diffuse surface lit by point lights, with no ambient light. Deferred: albedo, world normal
// and no emission into the G-buffer, so the deferred shading adds the lights. Forward: each light
// (the base pass's main one, the additive passes' others) as colour x N.L x the attenuation
// texture at the squared distance in ranges; the light's range is the material's "_Range".
Shader "Scenario/PointLit" {
    Properties {
        _Color ("Color", Color) = (1, 1, 1, 1)
        _Range ("Range", Float) = 1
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
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_ARB_explicit_attrib_location : require
uniform vec4 _Color;
in vec3 worldNormal;
in vec3 worldPosition;
layout(location = 0) out vec4 albedoOut;
layout(location = 1) out vec4 specularOut;
layout(location = 2) out vec4 normalOut;
layout(location = 3) out vec4 emissionOut;
void main()
{
    albedoOut = vec4(_Color.rgb, 1.0);
    specularOut = vec4(0.0);
    normalOut = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    emissionOut = vec4(1.0);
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
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
#extension GL_ARB_explicit_attrib_location : require
uniform vec4 _Color;
in vec3 worldNormal;
in vec3 worldPosition;
layout(location = 0) out vec4 albedoOut;
layout(location = 1) out vec4 specularOut;
layout(location = 2) out vec4 normalOut;
layout(location = 3) out vec4 emissionOut;
void main()
{
    albedoOut = vec4(_Color.rgb, 1.0);
    specularOut = vec4(0.0);
    normalOut = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
    emissionOut = vec4(1.0);
}
#endif
" }
            }
        }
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
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Range;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2D _LightTextureB0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition;
    float distanceSquared = dot(toLight, toLight) / (_Range * _Range);
    float attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * attenuation, 1.0);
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
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Range;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2D _LightTextureB0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition;
    float distanceSquared = dot(toLight, toLight) / (_Range * _Range);
    float attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * attenuation, 1.0);
}
#endif
" }
            }
        }
        Pass {
            Tags { "LightMode" = "ForwardAdd" }
            ZWrite Off Blend One One
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Range;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2D _LightTextureB0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition;
    float distanceSquared = dot(toLight, toLight) / (_Range * _Range);
    float attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * attenuation, 1.0);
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
out vec3 worldNormal;
out vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform float _Range;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform sampler2D _LightTextureB0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition;
    float distanceSquared = dot(toLight, toLight) / (_Range * _Range);
    float attenuation = texture(_LightTextureB0, vec2(distanceSquared, distanceSquared)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(toLight)));
    tolva_FragColor = vec4(_Color.rgb * _LightColor0.rgb * diffuse * attenuation, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
