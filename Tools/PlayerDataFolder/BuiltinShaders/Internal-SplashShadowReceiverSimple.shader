// Draws the splash logo's triangles lit by the splash light, with the shadows that the triangles
// of the receiving planes between a point and the light cast on it: one shadow pass of two blur levels (two textures), for simple hardware.
// Each pass's GLSL holds both stages, in VERTEX and FRAGMENT blocks; its fragment program
// carries the same text.
Shader "Hidden/Internal-SplashShadowReceiverSimple" {
    SubShader {
        Pass {
            ZTest LEqual ZWrite On Cull Off
            Program "vp" {
                SubProgram "glcore " { Bind "vertex" Vertex Bind "normal" Normal Bind "color" Color
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_COLOR0;
out vec3 worldPosition;
out vec3 normal;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldPosition = in_POSITION0.xyz;
    normal = in_NORMAL0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
// Rows: the light colour, the ambient colour, the light's place (xy) and its depth term (w).
uniform mat4 tolva_SplashLight;
// Rows: receiving planes (normal, distance); unused rows are zero.
uniform mat4 tolva_SplashPlanes0;
// World to the shadow textures' clip space.
uniform mat4 tolva_SplashShadowMatrix;
uniform sampler2D tolva_SplashScreenShadowTex0;
uniform sampler2D tolva_SplashScreenShadowTex1;
in vec3 worldPosition;
in vec3 normal;
in vec4 colour;
out vec4 tolva_FragColor;
vec3 LightPosition()
{
    mat4 light = transpose(tolva_SplashLight);
    return vec3(-light[2].x, -light[2].y, -light[2].w);
}
// The strongest shadow of the four planes (one per channel) that lie between the point and the light.
float Shadowing(mat4 planes, vec4 strength)
{
    mat4 rows = transpose(planes);
    vec4 point = vec4(worldPosition, 1.0);
    vec4 light = vec4(LightPosition(), 1.0);
    float shadow = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        float side = dot(rows[i], point);
        if (abs(side) > 0.5 && side * dot(rows[i], light) < 0.0)
            shadow = max(shadow, strength[i]);
    }
    return shadow;
}
void main()
{
    mat4 light = transpose(tolva_SplashLight);
    vec4 shadowClip = tolva_SplashShadowMatrix * vec4(worldPosition, 1.0);
    vec2 shadowUV = shadowClip.xy / shadowClip.w * 0.5 + 0.5;
    float shadow = 0.0;
    shadow = max(shadow, Shadowing(tolva_SplashPlanes0, (texture(tolva_SplashScreenShadowTex0, shadowUV) + texture(tolva_SplashScreenShadowTex1, shadowUV)) / 2.0));
    float diffuse = abs(dot(normalize(normal), normalize(LightPosition() - worldPosition)));
    vec3 lit = light[1].rgb + light[0].rgb * diffuse * (1.0 - 0.7 * shadow);
    tolva_FragColor = vec4(colour.rgb * lit, 1.0);
}
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "normal" Normal Bind "color" Color
"#version 300 es
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_COLOR0;
out vec3 worldPosition;
out vec3 normal;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldPosition = in_POSITION0.xyz;
    normal = in_NORMAL0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
// Rows: the light colour, the ambient colour, the light's place (xy) and its depth term (w).
uniform mat4 tolva_SplashLight;
// Rows: receiving planes (normal, distance); unused rows are zero.
uniform mat4 tolva_SplashPlanes0;
// World to the shadow textures' clip space.
uniform mat4 tolva_SplashShadowMatrix;
uniform sampler2D tolva_SplashScreenShadowTex0;
uniform sampler2D tolva_SplashScreenShadowTex1;
in vec3 worldPosition;
in vec3 normal;
in vec4 colour;
out vec4 tolva_FragColor;
vec3 LightPosition()
{
    mat4 light = transpose(tolva_SplashLight);
    return vec3(-light[2].x, -light[2].y, -light[2].w);
}
// The strongest shadow of the four planes (one per channel) that lie between the point and the light.
float Shadowing(mat4 planes, vec4 strength)
{
    mat4 rows = transpose(planes);
    vec4 point = vec4(worldPosition, 1.0);
    vec4 light = vec4(LightPosition(), 1.0);
    float shadow = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        float side = dot(rows[i], point);
        if (abs(side) > 0.5 && side * dot(rows[i], light) < 0.0)
            shadow = max(shadow, strength[i]);
    }
    return shadow;
}
void main()
{
    mat4 light = transpose(tolva_SplashLight);
    vec4 shadowClip = tolva_SplashShadowMatrix * vec4(worldPosition, 1.0);
    vec2 shadowUV = shadowClip.xy / shadowClip.w * 0.5 + 0.5;
    float shadow = 0.0;
    shadow = max(shadow, Shadowing(tolva_SplashPlanes0, (texture(tolva_SplashScreenShadowTex0, shadowUV) + texture(tolva_SplashScreenShadowTex1, shadowUV)) / 2.0));
    float diffuse = abs(dot(normalize(normal), normalize(LightPosition() - worldPosition)));
    vec3 lit = light[1].rgb + light[0].rgb * diffuse * (1.0 - 0.7 * shadow);
    tolva_FragColor = vec4(colour.rgb * lit, 1.0);
}
#endif
" }
            }
            Program "fp" {
                SubProgram "glcore " { SetTexture 0 [tolva_SplashScreenShadowTex0] 2D 0 SetTexture 1 [tolva_SplashScreenShadowTex1] 2D 1
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_COLOR0;
out vec3 worldPosition;
out vec3 normal;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldPosition = in_POSITION0.xyz;
    normal = in_NORMAL0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
// Rows: the light colour, the ambient colour, the light's place (xy) and its depth term (w).
uniform mat4 tolva_SplashLight;
// Rows: receiving planes (normal, distance); unused rows are zero.
uniform mat4 tolva_SplashPlanes0;
// World to the shadow textures' clip space.
uniform mat4 tolva_SplashShadowMatrix;
uniform sampler2D tolva_SplashScreenShadowTex0;
uniform sampler2D tolva_SplashScreenShadowTex1;
in vec3 worldPosition;
in vec3 normal;
in vec4 colour;
out vec4 tolva_FragColor;
vec3 LightPosition()
{
    mat4 light = transpose(tolva_SplashLight);
    return vec3(-light[2].x, -light[2].y, -light[2].w);
}
// The strongest shadow of the four planes (one per channel) that lie between the point and the light.
float Shadowing(mat4 planes, vec4 strength)
{
    mat4 rows = transpose(planes);
    vec4 point = vec4(worldPosition, 1.0);
    vec4 light = vec4(LightPosition(), 1.0);
    float shadow = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        float side = dot(rows[i], point);
        if (abs(side) > 0.5 && side * dot(rows[i], light) < 0.0)
            shadow = max(shadow, strength[i]);
    }
    return shadow;
}
void main()
{
    mat4 light = transpose(tolva_SplashLight);
    vec4 shadowClip = tolva_SplashShadowMatrix * vec4(worldPosition, 1.0);
    vec2 shadowUV = shadowClip.xy / shadowClip.w * 0.5 + 0.5;
    float shadow = 0.0;
    shadow = max(shadow, Shadowing(tolva_SplashPlanes0, (texture(tolva_SplashScreenShadowTex0, shadowUV) + texture(tolva_SplashScreenShadowTex1, shadowUV)) / 2.0));
    float diffuse = abs(dot(normalize(normal), normalize(LightPosition() - worldPosition)));
    vec3 lit = light[1].rgb + light[0].rgb * diffuse * (1.0 - 0.7 * shadow);
    tolva_FragColor = vec4(colour.rgb * lit, 1.0);
}
#endif
" }
                SubProgram "gles3 " { SetTexture 0 [tolva_SplashScreenShadowTex0] 2D 0 SetTexture 1 [tolva_SplashScreenShadowTex1] 2D 1
"#version 300 es
precision highp float;
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
in vec4 in_COLOR0;
out vec3 worldPosition;
out vec3 normal;
out vec4 colour;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldPosition = in_POSITION0.xyz;
    normal = in_NORMAL0;
    colour = in_COLOR0;
}
#endif
#ifdef FRAGMENT
// Rows: the light colour, the ambient colour, the light's place (xy) and its depth term (w).
uniform mat4 tolva_SplashLight;
// Rows: receiving planes (normal, distance); unused rows are zero.
uniform mat4 tolva_SplashPlanes0;
// World to the shadow textures' clip space.
uniform mat4 tolva_SplashShadowMatrix;
uniform sampler2D tolva_SplashScreenShadowTex0;
uniform sampler2D tolva_SplashScreenShadowTex1;
in vec3 worldPosition;
in vec3 normal;
in vec4 colour;
out vec4 tolva_FragColor;
vec3 LightPosition()
{
    mat4 light = transpose(tolva_SplashLight);
    return vec3(-light[2].x, -light[2].y, -light[2].w);
}
// The strongest shadow of the four planes (one per channel) that lie between the point and the light.
float Shadowing(mat4 planes, vec4 strength)
{
    mat4 rows = transpose(planes);
    vec4 point = vec4(worldPosition, 1.0);
    vec4 light = vec4(LightPosition(), 1.0);
    float shadow = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        float side = dot(rows[i], point);
        if (abs(side) > 0.5 && side * dot(rows[i], light) < 0.0)
            shadow = max(shadow, strength[i]);
    }
    return shadow;
}
void main()
{
    mat4 light = transpose(tolva_SplashLight);
    vec4 shadowClip = tolva_SplashShadowMatrix * vec4(worldPosition, 1.0);
    vec2 shadowUV = shadowClip.xy / shadowClip.w * 0.5 + 0.5;
    float shadow = 0.0;
    shadow = max(shadow, Shadowing(tolva_SplashPlanes0, (texture(tolva_SplashScreenShadowTex0, shadowUV) + texture(tolva_SplashScreenShadowTex1, shadowUV)) / 2.0));
    float diffuse = abs(dot(normalize(normal), normalize(LightPosition() - worldPosition)));
    vec3 lit = light[1].rgb + light[0].rgb * diffuse * (1.0 - 0.7 * shadow);
    tolva_FragColor = vec4(colour.rgb * lit, 1.0);
}
#endif
" }
            }
        }
    }
    Fallback Off
}
