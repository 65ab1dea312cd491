using TolvaEngine;

// Checks in frame 9 that each of the rig's 300 bones stands and is scaled where its own curves
// put it: bone i moves along x from 0 to i + 1 and its scale grows from 1 to 2 over 2 s, so the
// animator writes 600 values.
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
            // Zero slopes: after t seconds a curve from a to b is at a + (b - a) (3u^2 - 2u^3), u = t / 2.
            float u = (10.0f / 30.0f) / 2.0f;
            float shape = 3.0f * u * u - 2.0f * u * u * u;
            int placed = 0;
            for (int i = 0; i < rig.childCount; ++i)
            {
                Transform bone = rig.GetChild(i);
                Vector3 p = bone.localPosition;
                Vector3 s = bone.localScale;
                float grown = 1.0f + shape;
                if (Mathf.Abs(p.x - (i + 1) * shape) < 1e-4f && p.y == 0.0f && p.z == 0.0f &&
                    Mathf.Abs(s.x - grown) < 1e-5f && Mathf.Abs(s.y - grown) < 1e-5f && Mathf.Abs(s.z - grown) < 1e-5f)
                    placed++;
            }
            Transform last = rig.GetChild(rig.childCount - 1);
            Debug.Log("frame 9 last bone x " + last.localPosition.x.ToString("F3") + " scale " + last.localScale.x.ToString("F4") +
                      " bones placed " + placed + " of " + rig.childCount);
            Application.Quit();
        }
        frame++;
    }
}
