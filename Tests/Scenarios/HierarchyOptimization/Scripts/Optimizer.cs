using TolvaEngine;

// Optimises the transform hierarchy of an animated rig made in code (a generic avatar of all its
// transforms), keeping the head exposed and a lamp held in the left hand, then restores it.
public class Optimizer : MonoBehaviour
{
    // name, parent, local position (metres): a standing figure facing +z, its left towards +x.
    static readonly object[][] Bones = {
        new object[] {"Hips", "Rig", 0f, 1f, 0f},
        new object[] {"LeftUpperLeg", "Hips", 0.1f, -0.05f, 0f}, new object[] {"RightUpperLeg", "Hips", -0.1f, -0.05f, 0f},
        new object[] {"LeftLowerLeg", "LeftUpperLeg", 0f, -0.45f, 0f}, new object[] {"RightLowerLeg", "RightUpperLeg", 0f, -0.45f, 0f},
        new object[] {"LeftFoot", "LeftLowerLeg", 0f, -0.4f, 0f}, new object[] {"RightFoot", "RightLowerLeg", 0f, -0.4f, 0f},
        new object[] {"Spine", "Hips", 0f, 0.1f, 0f}, new object[] {"Chest", "Spine", 0f, 0.15f, 0f},
        new object[] {"Neck", "Chest", 0f, 0.2f, 0f}, new object[] {"Head", "Neck", 0f, 0.1f, 0f},
        new object[] {"LeftShoulder", "Chest", 0.05f, 0.15f, 0f}, new object[] {"RightShoulder", "Chest", -0.05f, 0.15f, 0f},
        new object[] {"LeftUpperArm", "LeftShoulder", 0.1f, 0f, 0f}, new object[] {"RightUpperArm", "RightShoulder", -0.1f, 0f, 0f},
        new object[] {"LeftLowerArm", "LeftUpperArm", 0.3f, 0f, 0f}, new object[] {"RightLowerArm", "RightUpperArm", -0.3f, 0f, 0f},
        new object[] {"LeftHand", "LeftLowerArm", 0.25f, 0f, 0f}, new object[] {"RightHand", "RightLowerArm", -0.25f, 0f, 0f},
        new object[] {"LeftToes", "LeftFoot", 0f, -0.05f, 0.1f}, new object[] {"RightToes", "RightFoot", 0f, -0.05f, 0.1f},
        new object[] {"LeftEye", "Head", 0.03f, 0.05f, 0.08f}, new object[] {"RightEye", "Head", -0.03f, 0.05f, 0.08f},
        new object[] {"Jaw", "Head", 0f, -0.02f, 0.05f},
    };

    public Avatar figure;                   // built by the data builder from Assets/Figure.avatar
    GameObject rig;

    Transform Find(string name)
    {
        foreach (Transform t in rig.GetComponentsInChildren<Transform>())
            if (t.name == name)
                return t;
        return null;
    }

    void MakeRig()
    {
        rig = new GameObject("Rig");
        foreach (object[] bone in Bones)
        {
            Transform parent = (string)bone[1] == "Rig" ? rig.transform : Find((string)bone[1]);
            GameObject made = new GameObject((string)bone[0]);
            made.transform.SetParent(parent, false);
            made.transform.localPosition = new Vector3((float)bone[2], (float)bone[3], (float)bone[4]);
        }
    }

    static string Children(Transform t)
    {
        string names = "";
        for (int i = 0; i < t.childCount; ++i)
            names += (i == 0 ? "" : " ") + t.GetChild(i).name;
        return names;
    }

    void Start()
    {
        MakeRig();
        Animator animator = rig.AddComponent<Animator>();
        animator.avatar = AvatarBuilder.BuildGenericAvatar(rig, "");
        // Added after the avatar was built: outside its skeleton.
        GameObject lamp = new GameObject("Lamp");
        lamp.AddComponent<Light>();
        lamp.transform.SetParent(Find("LeftHand"), false);
        Vector3 head = Find("Head").position;
        Debug.Log("Before: hierarchy " + animator.hasTransformHierarchy + ", rig children " + Children(rig.transform));

        AnimatorUtility.OptimizeTransformHierarchy(rig, new string[] {"Hips/Spine/Chest/Neck/Head"});
        Transform exposed = rig.transform.Find("Head");
        Debug.Log("Optimised: hierarchy " + animator.hasTransformHierarchy + ", rig children " + Children(rig.transform) +
                  ", head kept its place " + (Vector3.Distance(head, exposed.position) < 1e-4f) + ", lamp under " + lamp.transform.parent.name +
                  ", spine gone " + (Find("Spine") == null));
        AnimatorUtility.OptimizeTransformHierarchy(rig, new string[0]);
        Debug.Log("Optimised again: rig children " + Children(rig.transform));

        AnimatorUtility.DeoptimizeTransformHierarchy(rig);
        Transform restored = rig.transform.Find("Hips/Spine/Chest/Neck/Head");
        Debug.Log("Restored: hierarchy " + animator.hasTransformHierarchy + ", rig children " + Children(rig.transform) +
                  ", head at its path " + (restored != null) + " local " + restored.localPosition.ToString("F2") +
                  ", left hand at its path " + (rig.transform.Find("Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand") != null));
        try { AnimatorUtility.OptimizeTransformHierarchy(null, new string[0]); }
        catch (System.NullReferenceException) { Debug.Log("No game object: NullReferenceException"); }
        Application.Quit();
    }
}
