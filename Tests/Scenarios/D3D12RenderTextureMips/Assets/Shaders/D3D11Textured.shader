// Draws the material's texture, unlit, from model 4.0 assembly that the data builder assembles
// for the Direct3D 11 family: the vertex program transforms by the model-view-projection matrix
// of its constant buffer and passes the texture coordinate on; the pixel program samples the
// texture of slot 0 with the sampler of slot 0.
Shader "Scenario/D3D11Textured" {
    Properties { _MainTex ("Texture", 2D) = "white" {} }
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "d3d11 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_input v1.xy : TEXCOORD0
dcl_output_siv o0.xyzw, position
dcl_output o1.xy : TEXCOORD0
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
mov o1.xy, v1.xyxx
ret
" }
            }
            Program "fp" {
                SubProgram "d3d11 " { SetTexture 0 [_MainTex] 2D 0
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_sampler s0, mode_default
dcl_resource_texture2d (float,float,float,float) t0
dcl_input_ps linear v1.xy : TEXCOORD0
dcl_output o0.xyzw
sample o0.xyzw, v1.xyxx, t0.xyzw, s0
ret
" }
            }
        }
    }
}
