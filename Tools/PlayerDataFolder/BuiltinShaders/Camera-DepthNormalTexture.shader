// The camera's depth-normals texture: every opaque object ("RenderType" "Opaque") gets its
// view-space normal, stereographically projected and scaled by 1 / 1.7777 into red and green (a
// normal facing the viewer is (0.5, 0.5)), and its linear depth (eye depth / far) split over blue
// and alpha (blue + alpha / 255), as the deferred loop's combined depth-normals. Objects of other
// render types are left out. Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks;
// its fragment program carries the same text.
Shader "Hidden/Camera-DepthNormalTexture" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform mat4 tolva_MatrixV;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 viewNormal;
out float eyeDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // The view looks down -z: a normal facing the viewer has a positive z.
    viewNormal = mat3(tolva_MatrixV) * (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    eyeDepth = -(glstate_matrix_modelview0 * in_POSITION0).z;
}
#endif
#ifdef FRAGMENT
uniform vec4 _ProjectionParams;
in vec3 viewNormal;
in float eyeDepth;
out vec4 tolva_FragColor;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / _ProjectionParams.z, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "normal" Normal
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform mat4 tolva_MatrixV;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 viewNormal;
out float eyeDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // The view looks down -z: a normal facing the viewer has a positive z.
    viewNormal = mat3(tolva_MatrixV) * (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    eyeDepth = -(glstate_matrix_modelview0 * in_POSITION0).z;
}
#endif
#ifdef FRAGMENT
uniform vec4 _ProjectionParams;
in vec3 viewNormal;
in float eyeDepth;
out vec4 tolva_FragColor;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / _ProjectionParams.z, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles " { Bind "vertex" Vertex Bind "normal" Normal
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform mat4 tolva_MatrixV;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 viewNormal;
varying float eyeDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The view looks down -z: a normal facing the viewer has a positive z. (No matrix-from-matrix
    // constructor in this language: the view's rotation is taken by columns.)
    mat3 viewRotation = mat3(tolva_MatrixV[0].xyz, tolva_MatrixV[1].xyz, tolva_MatrixV[2].xyz);
    viewNormal = viewRotation * (vec4(_glesNormal, 0.0) * _World2Object).xyz;
    eyeDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
uniform vec4 _ProjectionParams;
varying vec3 viewNormal;
varying float eyeDepth;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / _ProjectionParams.z, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    gl_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform mat4 tolva_MatrixV;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 viewNormal;
out float eyeDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // The view looks down -z: a normal facing the viewer has a positive z.
    viewNormal = mat3(tolva_MatrixV) * (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    eyeDepth = -(glstate_matrix_modelview0 * in_POSITION0).z;
}
#endif
#ifdef FRAGMENT
uniform vec4 _ProjectionParams;
in vec3 viewNormal;
in float eyeDepth;
out vec4 tolva_FragColor;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / _ProjectionParams.z, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles3 " {
"#version 300 es
precision highp float;
precision highp int;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform mat4 tolva_MatrixV;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 viewNormal;
out float eyeDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // The view looks down -z: a normal facing the viewer has a positive z.
    viewNormal = mat3(tolva_MatrixV) * (vec4(in_NORMAL0, 0.0) * _World2Object).xyz;
    eyeDepth = -(glstate_matrix_modelview0 * in_POSITION0).z;
}
#endif
#ifdef FRAGMENT
uniform vec4 _ProjectionParams;
in vec3 viewNormal;
in float eyeDepth;
out vec4 tolva_FragColor;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / _ProjectionParams.z, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    tolva_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
                SubProgram "gles " {
"#version 100
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _World2Object;
uniform mat4 tolva_MatrixV;
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
varying vec3 viewNormal;
varying float eyeDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The view looks down -z: a normal facing the viewer has a positive z. (No matrix-from-matrix
    // constructor in this language: the view's rotation is taken by columns.)
    mat3 viewRotation = mat3(tolva_MatrixV[0].xyz, tolva_MatrixV[1].xyz, tolva_MatrixV[2].xyz);
    viewNormal = viewRotation * (vec4(_glesNormal, 0.0) * _World2Object).xyz;
    eyeDepth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
uniform vec4 _ProjectionParams;
varying vec3 viewNormal;
varying float eyeDepth;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 normalXY = n.xy / max(n.z + 1.0, 0.0001) / 1.7777 * 0.5 + 0.5;
    float linearDepth = clamp(eyeDepth / _ProjectionParams.z, 0.0, 0.999999);
    vec2 depthRG = fract(vec2(1.0, 255.0) * linearDepth);
    depthRG.x -= depthRG.y / 255.0;
    gl_FragColor = vec4(normalXY, depthRG);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
