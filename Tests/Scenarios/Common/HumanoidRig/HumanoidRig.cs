using TolvaEngine;

// A rig of the 24 human body bones made in code under a "Rig" game object, and the humanoid
// description of it that maps every body bone onto its namesake.
public class HumanoidRig
{
    // name, parent, local position (metres): a standing figure facing +z, its left towards +x.
    public static readonly object[][] Bones = {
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


    public readonly GameObject rig;

    // The names of t's children, in order, separated by spaces.
    public static string Children(Transform t)
    {
        string names = "";
        for (int i = 0; i < t.childCount; ++i)
            names += (i == 0 ? "" : " ") + t.GetChild(i).name;
        return names;
    }

    public Transform Find(string name)
    {
        foreach (Transform t in rig.GetComponentsInChildren<Transform>())
            if (t.name == name)
                return t;
        return null;
    }

    public HumanoidRig()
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

    // Every body bone on its namesake; the skeleton lists the rig and every bone at its place.
    public HumanDescription Description()
    {
        HumanDescription description = HumanDescription.Create();
        description.human = new HumanBone[24];
        for (int i = 0; i < 24; ++i)
        {
            description.human[i].humanName = HumanTrait.BoneName[i];
            description.human[i].boneName = HumanTrait.BoneName[i];
            description.human[i].limit.useDefaultValues = true;
        }
        description.skeleton = new SkeletonBone[Bones.Length + 1];
        description.skeleton[0] = Pose(rig.transform);
        for (int i = 0; i < Bones.Length; ++i)
            description.skeleton[i + 1] = Pose(Find((string)Bones[i][0]));
        return description;
    }

    static SkeletonBone Pose(Transform t)
    {
        SkeletonBone pose = new SkeletonBone();
        pose.name = t.name;
        pose.position = t.localPosition;
        pose.rotation = Quaternion.identity;
        pose.scale = Vector3.one;
        return pose;
    }
}
