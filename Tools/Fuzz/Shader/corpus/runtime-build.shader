Shader "Fuzz/Build" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) _MainTex ("Tex", 2D) = "white" {} _Cull ("Cull", Float) = 2 }
    SubShader {
        Tags { "Queue" = "Transparent" }
        LOD 200
        UsePass "Fuzz/Other/BASE"
        Pass {
            Name "Shadow" Tags { "LightMode" = "ShadowCaster" } Offset 1, 1 Cull [_Cull] Lighting On
            Stencil { Ref [_Ref] Comp Equal Pass Replace }
            Program "vp" { SubProgram "glcore " { Keywords { "SHADOWS_NATIVE" "FOG_EXP" } ConstBuffer "$Globals" 20
                Vector 0 [_Color] SetTexture 0 [_MainTex] 2D 0 "void main() {}" } SubProgram { GpuProgramIndex 0 } }
            Program "fp" { SubProgram { GpuProgramIndex 4 } }
        }
        GrabPass { "_Grabbed" }
    }
    SubShader { UsePass "NOSLASH" }
    Fallback "Fuzz/Build"
}
