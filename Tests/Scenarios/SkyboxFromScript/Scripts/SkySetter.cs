using TolvaEngine;

// Gives the inset camera's Skybox its sky material before the first frame, after checking that
// an empty one reads as null and that a material can be taken away again.
public class SkySetter : MonoBehaviour
{
    public Material cubeSky;

    void Awake()
    {
        Skybox sky = GetComponent<Skybox>();
        Debug.Log("empty skybox material null " + (sky.material == null));
        sky.material = cubeSky;
        sky.material = null;
        Debug.Log("taken away null " + (sky.material == null));
        sky.material = cubeSky;
        Debug.Log("skybox material " + sky.material.name + " same " + (sky.material == cubeSky));
    }
}
