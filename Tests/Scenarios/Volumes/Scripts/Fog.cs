using TolvaEngine;

// Names the volume texture the scene stores.
public class Fog : MonoBehaviour
{
    public Texture volume;

    void Start()
    {
        Debug.Log("volume " + volume.name);
    }

    void Update()
    {
        Application.Quit();
    }
}
