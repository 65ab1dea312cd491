using TolvaEngine;

// Turns the scene's projector (orthographic, a thin frustum, no material, ignoring nothing) into
// the pattern projector before the first frame, and reads its settings back.
public class ProjectorSetup : MonoBehaviour
{
    public Material pattern;

    static string Describe(Projector p)
    {
        return "near " + p.nearClipPlane + " far " + p.farClipPlane + " fov " + p.fieldOfView + " aspect " + p.aspectRatio
               + " orthographic " + p.orthographic + " size " + p.orthographicSize + " ignore " + p.ignoreLayers
               + " material " + (p.material != null ? p.material.name : "none");
    }

    void Awake()
    {
        Projector projector = GetComponent<Projector>();
        Debug.Log("stored " + Describe(projector));
        projector.fieldOfView = -5;
        Debug.Log("unchecked fov " + projector.fieldOfView);
        projector.orthographic = false;
        projector.orthographicSize = 2;
        projector.nearClipPlane = 3;
        projector.farClipPlane = 8;
        projector.fieldOfView = 40;
        projector.aspectRatio = 1;
        projector.ignoreLayers = 1 << 8;
        projector.material = pattern;
        Debug.Log("set " + Describe(projector));
    }
}
