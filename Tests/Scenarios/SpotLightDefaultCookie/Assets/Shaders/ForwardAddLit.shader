// A white diffuse surface with no ambient light. The base pass draws the main directional light
// as colour x N.L. The additive pass draws a point light through its light matrix (the squared
// length of the light-space position indexes the light texture, its attenuation) and a spot light
// through its light matrix (the projected position picks the cookie, the light texture; the
// squared length indexes the global attenuation texture); any other light draws black.
Shader "Scenario/ForwardAddLit" {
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    tolva_FragColor = vec4(_LightColor0.rgb * diffuse, 1.0);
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz)));
    tolva_FragColor = vec4(_LightColor0.rgb * diffuse, 1.0);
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "POINT" } Bind "vertex" Vertex Bind "normal" Normal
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
void main()
{
    vec3 lightCoord = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float squaredDistance = dot(lightCoord, lightCoord);
    float attenuation = texture(_LightTexture0, vec2(squaredDistance, squaredDistance)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz - worldPosition)));
    tolva_FragColor = vec4(_LightColor0.rgb * diffuse * attenuation, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SPOT" } Bind "vertex" Vertex Bind "normal" Normal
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
void main()
{
    vec4 lightCoord = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = lightCoord.z > 0.0 ? texture(_LightTexture0, lightCoord.xy / lightCoord.w + 0.5).a : 0.0;
    float squaredDistance = dot(lightCoord.xyz, lightCoord.xyz);
    float attenuation = texture(_LightTextureB0, vec2(squaredDistance, squaredDistance)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz - worldPosition)));
    tolva_FragColor = vec4(_LightColor0.rgb * diffuse * cookie * attenuation, 1.0);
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "POINT" }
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
void main()
{
    vec3 lightCoord = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float squaredDistance = dot(lightCoord, lightCoord);
    float attenuation = texture(_LightTexture0, vec2(squaredDistance, squaredDistance)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz - worldPosition)));
    tolva_FragColor = vec4(_LightColor0.rgb * diffuse * attenuation, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "SPOT" }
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
void main()
{
    vec4 lightCoord = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = lightCoord.z > 0.0 ? texture(_LightTexture0, lightCoord.xy / lightCoord.w + 0.5).a : 0.0;
    float squaredDistance = dot(lightCoord.xyz, lightCoord.xyz);
    float attenuation = texture(_LightTextureB0, vec2(squaredDistance, squaredDistance)).a;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz - worldPosition)));
    tolva_FragColor = vec4(_LightColor0.rgb * diffuse * cookie * attenuation, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
