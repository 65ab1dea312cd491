Shader "Corpus/Errors" {
#warning a warning
#line 4000000000000
SubShader { }
}
