// Draws white, unlit, from model 4.0 assembly that the data builder assembles for the Direct3D 11
// family: the vertex program takes the model-view-projection matrix from its constant buffer, the
// engine's matrices lying there column by column.
Shader "Scenario/D3D11Unlit" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "d3d11 " { Bind "vertex" Vertex
                    ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0
"vs_4_0
dcl_globalFlags refactoringAllowed
dcl_constantbuffer cb0[4], immediateIndexed
dcl_input v0.xyzw : POSITION0
dcl_output_siv o0.xyzw, position
dcl_temps 1
mul r0.xyzw, v0.yyyy, cb0[1].xyzw
mad r0.xyzw, cb0[0].xyzw, v0.xxxx, r0.xyzw
mad r0.xyzw, cb0[2].xyzw, v0.zzzz, r0.xyzw
mad o0.xyzw, cb0[3].xyzw, v0.wwww, r0.xyzw
ret
" }
            }
            Program "fp" {
                SubProgram "d3d11 " {
"ps_4_0
dcl_globalFlags refactoringAllowed
dcl_output o0.xyzw
mov o0.xyzw, l(1.0, 1.0, 1.0, 1.0)
ret
" }
            }
        }
    }
}
