using TolvaEngine;

// Names the cube map its scene holds once the scene has loaded.
public class SkyHolder : MonoBehaviour
{
    public Cubemap sky;

    void Start()
    {
        Debug.Log("holding " + sky.name + " " + sky.width + "x" + sky.height);
    }
}
