using TolvaEngine;

// Checks in frame 9 that each of the rig's 100 bones stands where its own curve puts it: bone i
// moves along x from 0 to i + 1 over 2 s, so a clip of 300 curves drives the rig.
public class BoneWatcher : MonoBehaviour
{
    public Transform rig;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void LateUpdate()
    {
        if (frame == 9)
        {
            // Zero slopes: after t seconds x = (i + 1) (3u^2 - 2u^3), u = t / 2.
            float u = (10.0f / 30.0f) / 2.0f;
            float shape = 3.0f * u * u - 2.0f * u * u * u;
            int placed = 0;
            for (int i = 0; i < rig.childCount; ++i)
            {
                Vector3 p = rig.GetChild(i).localPosition;
                if (Mathf.Abs(p.x - (i + 1) * shape) < 1e-4f && p.y == 0.0f && p.z == 0.0f)
                    placed++;
            }
            Debug.Log("frame 9 last bone x " + rig.GetChild(rig.childCount - 1).localPosition.x.ToString("F3") +
                      " bones placed " + placed + " of " + rig.childCount);
            Application.Quit();
        }
        frame++;
    }
}
