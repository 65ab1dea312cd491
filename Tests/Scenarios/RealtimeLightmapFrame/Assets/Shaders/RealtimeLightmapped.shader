// Shows the real-time lightmap the renderer is given: the texel at the centre of its rectangle
// (tolva_DynamicLightmapST: scale, offset) in the GI output texture, as it is stored.
Shader "Tests/RealtimeLightmapped" {
 SubShader {
  Pass {
   Tags { "LightMode" = "ForwardBase" }
   Cull Off
   Program "vp" { SubProgram "glcore " { Bind "vertex" Vertex "#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D tolva_DynamicLightmap;
uniform vec4 tolva_DynamicLightmapST;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(tolva_DynamicLightmap, tolva_DynamicLightmapST.zw + 0.5 * tolva_DynamicLightmapST.xy).rgb, 1.0);
}
#endif
" } }
   Program "fp" { SubProgram "glcore " { "#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
uniform sampler2D tolva_DynamicLightmap;
uniform vec4 tolva_DynamicLightmapST;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(tolva_DynamicLightmap, tolva_DynamicLightmapST.zw + 0.5 * tolva_DynamicLightmapST.xy).rgb, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
