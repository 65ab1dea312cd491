Shader "Corpus/SubShadersByLOD" {
    SubShader {
        LOD 300
        Pass {
            Program "vp" { SubProgram "glcore " { "void main() {}" } }
            Program "fp" { SubProgram "glcore " { "void main() {}" } }
        }
    }
    SubShader {
        LOD 100
        Pass {
            Program "vp" { SubProgram "glcore " { "void main() {}" } }
            Program "fp" { SubProgram "glcore " { "void main() {}" } }
        }
        Pass {
            Program "vp" { SubProgram "glcore " { "void main() {}" } }
            Program "fp" { SubProgram "glcore " { "void main() {}" } }
        }
        Pass {
            Program "vp" { SubProgram "glcore " { "void main() {}" } }
            Program "fp" { SubProgram "glcore " { "void main() {}" } }
        }
    }
}
