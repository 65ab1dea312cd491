// Shows the lightmap the renderer is given, decoded: its centre texel times the decode multiplier.
Shader "Tests/Lightmapped" {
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
uniform sampler2D tolva_Lightmap;
uniform vec4 tolva_Lightmap_HDR;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(tolva_Lightmap, vec2(0.5)).rgb * tolva_Lightmap_HDR.x, 1.0);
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
uniform sampler2D tolva_Lightmap;
uniform vec4 tolva_Lightmap_HDR;
out vec4 tolva_FragColor;
void main()
{
    tolva_FragColor = vec4(texture(tolva_Lightmap, vec2(0.5)).rgb * tolva_Lightmap_HDR.x, 1.0);
}
#endif
" } }
  }
 }
 Fallback Off
}
