using TolvaEngine;

// Asks the OpenGL core device on llvmpipe for sparse textures, with a good and a bad format.
public class SparseProbe : MonoBehaviour
{
    void Start()
    {
        Debug.Log("sparse supported " + SystemInfo.supportsSparseTextures);
        try { new SparseTexture(512, 512, 4, -1); }
        catch (TolvaException e) { Debug.Log("RGBA32: " + e.Message); }
        try { new SparseTexture(512, 512, 1000, -1, true); }
        catch (TolvaException e) { Debug.Log("format 1000: " + e.Message); }
        Debug.Log("sparse textures left " + Resources.FindObjectsOfTypeAll(typeof(SparseTexture)).Length);
        Application.Quit();
    }
}
