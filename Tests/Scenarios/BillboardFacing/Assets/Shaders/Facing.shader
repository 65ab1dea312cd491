// Stands each billboard corner upright across the billboard tangent, sized by the asset's values and
// textured from the asset's first atlas image. With "BILLBOARD_FACE_CAMERA_POS" the tangent is worked
// out per billboard from the camera position, and the red channel is lifted to full.
Shader "Test/BillboardFacing" {
    Properties {
        _MainTex ("Atlas", 2D) = "white" {}
    }
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 Bind "texcoord1" TexCoord1
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_BillboardSize;
uniform vec4 tolva_BillboardImageTexCoords0;
uniform vec4 tolva_BillboardTangent;
uniform vec4 tolva_BillboardCameraParams;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
out vec2 uv;
void main()
{
    vec3 centre = (_Object2World * vec4(in_POSITION0.xyz, 1.0)).xyz;
    vec2 scale = in_TEXCOORD1.xy * vec2(length(_Object2World[0].xyz), length(_Object2World[1].xyz));
    vec3 tangent = tolva_BillboardTangent.xyz;
#ifdef BILLBOARD_FACE_CAMERA_POS
    vec3 toEye = tolva_BillboardCameraParams.xyz - centre;
    toEye.y = 0.0;
    vec3 normal = normalize(toEye);
    tangent = vec3(-normal.z, 0.0, normal.x);
#endif
    vec3 world = centre + tangent * ((in_TEXCOORD0.x - 0.5) * tolva_BillboardSize.x * scale.x)
               + vec3(0.0, (in_TEXCOORD0.y * tolva_BillboardSize.y + tolva_BillboardSize.z) * scale.y, 0.0);
    gl_Position = glstate_matrix_mvp * (inverse(_Object2World) * vec4(world, 1.0));
    uv = tolva_BillboardImageTexCoords0.xy + in_TEXCOORD0 * tolva_BillboardImageTexCoords0.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv);
}
#endif
" }
                SubProgram "glcore " { Keywords { "BILLBOARD_FACE_CAMERA_POS" } Bind "vertex" Vertex Bind "texcoord" TexCoord0 Bind "texcoord1" TexCoord1
"#version 150
#define BILLBOARD_FACE_CAMERA_POS 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_BillboardSize;
uniform vec4 tolva_BillboardImageTexCoords0;
uniform vec4 tolva_BillboardTangent;
uniform vec4 tolva_BillboardCameraParams;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
out vec2 uv;
void main()
{
    vec3 centre = (_Object2World * vec4(in_POSITION0.xyz, 1.0)).xyz;
    vec2 scale = in_TEXCOORD1.xy * vec2(length(_Object2World[0].xyz), length(_Object2World[1].xyz));
    vec3 tangent = tolva_BillboardTangent.xyz;
#ifdef BILLBOARD_FACE_CAMERA_POS
    vec3 toEye = tolva_BillboardCameraParams.xyz - centre;
    toEye.y = 0.0;
    vec3 normal = normalize(toEye);
    tangent = vec3(-normal.z, 0.0, normal.x);
#endif
    vec3 world = centre + tangent * ((in_TEXCOORD0.x - 0.5) * tolva_BillboardSize.x * scale.x)
               + vec3(0.0, (in_TEXCOORD0.y * tolva_BillboardSize.y + tolva_BillboardSize.z) * scale.y, 0.0);
    gl_Position = glstate_matrix_mvp * (inverse(_Object2World) * vec4(world, 1.0));
    uv = tolva_BillboardImageTexCoords0.xy + in_TEXCOORD0 * tolva_BillboardImageTexCoords0.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(1.0, texture(_MainTex, uv).gba);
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
uniform vec4 tolva_BillboardSize;
uniform vec4 tolva_BillboardImageTexCoords0;
uniform vec4 tolva_BillboardTangent;
uniform vec4 tolva_BillboardCameraParams;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
out vec2 uv;
void main()
{
    vec3 centre = (_Object2World * vec4(in_POSITION0.xyz, 1.0)).xyz;
    vec2 scale = in_TEXCOORD1.xy * vec2(length(_Object2World[0].xyz), length(_Object2World[1].xyz));
    vec3 tangent = tolva_BillboardTangent.xyz;
#ifdef BILLBOARD_FACE_CAMERA_POS
    vec3 toEye = tolva_BillboardCameraParams.xyz - centre;
    toEye.y = 0.0;
    vec3 normal = normalize(toEye);
    tangent = vec3(-normal.z, 0.0, normal.x);
#endif
    vec3 world = centre + tangent * ((in_TEXCOORD0.x - 0.5) * tolva_BillboardSize.x * scale.x)
               + vec3(0.0, (in_TEXCOORD0.y * tolva_BillboardSize.y + tolva_BillboardSize.z) * scale.y, 0.0);
    gl_Position = glstate_matrix_mvp * (inverse(_Object2World) * vec4(world, 1.0));
    uv = tolva_BillboardImageTexCoords0.xy + in_TEXCOORD0 * tolva_BillboardImageTexCoords0.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = texture(_MainTex, uv);
}
#endif
" }
                SubProgram "glcore " { Keywords { "BILLBOARD_FACE_CAMERA_POS" }
"#version 150
#define BILLBOARD_FACE_CAMERA_POS 1
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 tolva_BillboardSize;
uniform vec4 tolva_BillboardImageTexCoords0;
uniform vec4 tolva_BillboardTangent;
uniform vec4 tolva_BillboardCameraParams;
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
in vec4 in_TEXCOORD1;
out vec2 uv;
void main()
{
    vec3 centre = (_Object2World * vec4(in_POSITION0.xyz, 1.0)).xyz;
    vec2 scale = in_TEXCOORD1.xy * vec2(length(_Object2World[0].xyz), length(_Object2World[1].xyz));
    vec3 tangent = tolva_BillboardTangent.xyz;
#ifdef BILLBOARD_FACE_CAMERA_POS
    vec3 toEye = tolva_BillboardCameraParams.xyz - centre;
    toEye.y = 0.0;
    vec3 normal = normalize(toEye);
    tangent = vec3(-normal.z, 0.0, normal.x);
#endif
    vec3 world = centre + tangent * ((in_TEXCOORD0.x - 0.5) * tolva_BillboardSize.x * scale.x)
               + vec3(0.0, (in_TEXCOORD0.y * tolva_BillboardSize.y + tolva_BillboardSize.z) * scale.y, 0.0);
    gl_Position = glstate_matrix_mvp * (inverse(_Object2World) * vec4(world, 1.0));
    uv = tolva_BillboardImageTexCoords0.xy + in_TEXCOORD0 * tolva_BillboardImageTexCoords0.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(1.0, texture(_MainTex, uv).gba);
}
#endif
" }
            }
        }
    }
}
