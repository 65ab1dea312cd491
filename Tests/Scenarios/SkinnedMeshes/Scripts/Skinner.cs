using TolvaEngine;

// Watches a skinned mesh renderer loaded from the scene: its bones, its bounds following the
// bones it is updated by, and its blend-shape weights.
public class Skinner : MonoBehaviour
{
    public SkinnedMeshRenderer skinned;
    int m_Frame;

    static string Describe(Bounds b)
    {
        return string.Format("center ({0:F2}, {1:F2}, {2:F2}) extents ({3:F2}, {4:F2}, {5:F2})",
                             b.m_Center.x, b.m_Center.y, b.m_Center.z, b.m_Extents.x, b.m_Extents.y, b.m_Extents.z);
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 1)
        {
            Transform[] bones = skinned.bones;
            Debug.Log("bones " + bones.Length + ": " + bones[0].name + ", " + bones[1].name + "; quality " + skinned.quality
                      + ", updated offscreen " + skinned.updateWhenOffscreen + ", root bone " + (skinned.rootBone == null ? "none" : skinned.rootBone.name));
            Debug.Log("bounds at rest " + Describe(skinned.bounds));
            skinned.SetBlendShapeWeight(0, 50);
            Debug.Log("weight " + skinned.GetBlendShapeWeight(0) + ", unset " + skinned.GetBlendShapeWeight(4));
            skinned.SetBlendShapeWeight(1, 10);
            bones[1].position = new Vector3(0, 2, 0);
        }
        else if (m_Frame == 3)
        {
            Debug.Log("bounds with the knee raised " + Describe(skinned.bounds) + ", visible " + skinned.isVisible);
            skinned.updateWhenOffscreen = false;
            skinned.localBounds = new Bounds(new Vector3(0, 0, 0), new Vector3(4, 4, 4));
            skinned.bones[1].position = new Vector3(0, 9, 0);
        }
        else if (m_Frame == 5)
        {
            Debug.Log("stored bounds " + Describe(skinned.bounds) + ", local " + Describe(skinned.localBounds));
            Application.Quit();
        }
    }
}
