using TolvaEngine;

// Sets passes of a material whose shader's first sub-shader is above the shader's maximum LOD,
// so that the second one, with three passes, is the one in use.
public class SetPassProbe : MonoBehaviour
{
    public Material levels;

    void Start()
    {
        levels.shader.maximumLOD = 150;
        Debug.Log("pass count " + levels.passCount);
        Debug.Log("pass 2 set " + levels.SetPass(2));
        Debug.Log("pass 3 set " + levels.SetPass(3));
        Application.Quit();
    }
}
