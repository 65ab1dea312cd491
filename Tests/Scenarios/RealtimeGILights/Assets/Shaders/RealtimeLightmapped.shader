// Shows the real-time lightmap the renderer is given: the texel at the centre of its rectangle
// (tolva_DynamicLightmapST: scale, offset) in the GI output texture, as it is stored. Its meta
// pass lays the square (positions 0..1 standing in for its lightmap coordinates) out in the GI
// system's texture space and gives real-time GI the albedo _Color and the emission
// _EmissionColor.
Shader "Tests/RealtimeLightmapped" {
 Properties { _Color ("Albedo", Color) = (1, 1, 1, 1) _EmissionColor ("Emission", Color) = (0, 0, 0, 0) }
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
  Pass {
   Tags { "LightMode" = "Meta" }
   Cull Off
   Program "vp" { SubProgram "glcore " { Bind "vertex" Vertex "#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 tolva_DynamicLightmapST;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xy * tolva_DynamicLightmapST.xy + tolva_DynamicLightmapST.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 tolva_MetaFragmentControl;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = tolva_MetaFragmentControl.x * vec4(_Color.rgb, 1.0) + tolva_MetaFragmentControl.y * vec4(_EmissionColor.rgb, 1.0);
}
#endif
" } }
   Program "fp" { SubProgram "glcore " { "#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform vec4 tolva_DynamicLightmapST;
in vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * vec4(in_POSITION0.xy * tolva_DynamicLightmapST.xy + tolva_DynamicLightmapST.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 tolva_MetaFragmentControl;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = tolva_MetaFragmentControl.x * vec4(_Color.rgb, 1.0) + tolva_MetaFragmentControl.y * vec4(_EmissionColor.rgb, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
