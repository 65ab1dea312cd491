// A white diffuse surface lit only by the base pass's four vertex lights: per pixel, for each lane
// of the four-light vectors, N.L towards the light's world position over 1 + d^2 x the lane's
// attenuation, times the lane's colour. Without "VERTEXLIGHT_ON" it draws black. There is no
// additional pass, so every local light of the object is a vertex light.
Shader "Scenario/VertexLit4" {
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
out vec4 tolva_FragColor;
in vec3 worldNormal;
in vec3 worldPosition;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "VERTEXLIGHT_ON" } Bind "vertex" Vertex Bind "normal" Normal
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
uniform vec4 tolva_4LightPosX0;
uniform vec4 tolva_4LightPosY0;
uniform vec4 tolva_4LightPosZ0;
uniform vec4 tolva_4LightAtten0;
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 normal = normalize(worldNormal);
    vec4 toX = tolva_4LightPosX0 - worldPosition.x;
    vec4 toY = tolva_4LightPosY0 - worldPosition.y;
    vec4 toZ = tolva_4LightPosZ0 - worldPosition.z;
    vec4 squaredDistance = toX * toX + toY * toY + toZ * toZ;
    vec4 diffuse = max(vec4(0.0), (toX * normal.x + toY * normal.y + toZ * normal.z) * inversesqrt(max(squaredDistance, vec4(1e-6))));
    vec4 weight = diffuse / (1.0 + squaredDistance * tolva_4LightAtten0);
    vec3 color = tolva_LightColor0.rgb * weight.x + tolva_LightColor1.rgb * weight.y +
                 tolva_LightColor2.rgb * weight.z + tolva_LightColor3.rgb * weight.w;
    tolva_FragColor = vec4(color, 1.0);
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
out vec4 tolva_FragColor;
in vec3 worldNormal;
in vec3 worldPosition;
void main()
{
    tolva_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
#endif
" }
                SubProgram "glcore " { Keywords { "VERTEXLIGHT_ON" }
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
uniform vec4 tolva_4LightPosX0;
uniform vec4 tolva_4LightPosY0;
uniform vec4 tolva_4LightPosZ0;
uniform vec4 tolva_4LightAtten0;
uniform vec4 tolva_LightColor0;
uniform vec4 tolva_LightColor1;
uniform vec4 tolva_LightColor2;
uniform vec4 tolva_LightColor3;
in vec3 worldNormal;
in vec3 worldPosition;
out vec4 tolva_FragColor;
void main()
{
    vec3 normal = normalize(worldNormal);
    vec4 toX = tolva_4LightPosX0 - worldPosition.x;
    vec4 toY = tolva_4LightPosY0 - worldPosition.y;
    vec4 toZ = tolva_4LightPosZ0 - worldPosition.z;
    vec4 squaredDistance = toX * toX + toY * toY + toZ * toZ;
    vec4 diffuse = max(vec4(0.0), (toX * normal.x + toY * normal.y + toZ * normal.z) * inversesqrt(max(squaredDistance, vec4(1e-6))));
    vec4 weight = diffuse / (1.0 + squaredDistance * tolva_4LightAtten0);
    vec3 color = tolva_LightColor0.rgb * weight.x + tolva_LightColor1.rgb * weight.y +
                 tolva_LightColor2.rgb * weight.z + tolva_LightColor3.rgb * weight.w;
    tolva_FragColor = vec4(color, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
