using TolvaEngine;

// Three animators play one clip on cubes that no camera draws: culling mode 0 animates always,
// modes 1 and 2 write nothing while none of their renderers is seen.
public class CullWatcher : MonoBehaviour
{
    public Transform always;
    public Transform updateTransforms;
    public Transform completely;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void LateUpdate()
    {
        if (frame == 29)
        {
            Debug.Log("always x " + always.localPosition.x.ToString("F3") + " update transforms x " +
                      updateTransforms.localPosition.x.ToString("F3") + " completely x " + completely.localPosition.x.ToString("F3"));
            Application.Quit();
        }
        frame++;
    }
}
