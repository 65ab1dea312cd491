Shader "Corpus/Bom" { SubShader { Pass { } } Dependency "Base" = "Other" CustomEditor "E" }
