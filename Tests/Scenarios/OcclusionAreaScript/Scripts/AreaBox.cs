using TolvaEngine;

// An occlusion area loaded from the scene: a script reads its box and changes it.
public class AreaBox : MonoBehaviour
{
    void Start()
    {
        OcclusionArea area = GetComponent<OcclusionArea>();
        Debug.Log("area size " + area.size + ", center " + area.center);
        area.size = new Vector3(1, 2, 3);
        area.center = new Vector3(-1, 0, 0.5f);
        Debug.Log("area size " + area.size + ", center " + area.center);
        Application.Quit();
    }
}
