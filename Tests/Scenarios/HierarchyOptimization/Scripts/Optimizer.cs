using TolvaEngine;

// Optimises the transform hierarchy of an animated rig made in code (a generic avatar of all its
// transforms), keeping the head exposed and a lamp held in the left hand, then restores it.
public class Optimizer : MonoBehaviour
{
    HumanoidRig made;
    GameObject rig;

    Transform Find(string name) { return made.Find(name); }

    void Start()
    {
        made = new HumanoidRig();
        rig = made.rig;
        Animator animator = rig.AddComponent<Animator>();
        animator.avatar = AvatarBuilder.BuildGenericAvatar(rig, "");
        // Added after the avatar was built: outside its skeleton.
        GameObject lamp = new GameObject("Lamp");
        lamp.AddComponent<Light>();
        lamp.transform.SetParent(Find("LeftHand"), false);
        // A skinned body beside the skeleton, on the hips and the spine.
        GameObject body = new GameObject("Body");
        body.transform.SetParent(rig.transform, false);
        SkinnedMeshRenderer skin = body.AddComponent<SkinnedMeshRenderer>();
        skin.rootBone = Find("Hips");
        skin.bones = new Transform[] {Find("Hips"), Find("Spine")};
        Vector3 head = Find("Head").position;
        Debug.Log("Before: hierarchy " + animator.hasTransformHierarchy + ", rig children " + HumanoidRig.Children(rig.transform));

        AnimatorUtility.OptimizeTransformHierarchy(rig, new string[] {"Hips/Spine/Chest/Neck/Head"});
        Transform exposed = rig.transform.Find("Head");
        Debug.Log("Optimised: hierarchy " + animator.hasTransformHierarchy + ", rig children " + HumanoidRig.Children(rig.transform) +
                  ", head kept its place " + (Vector3.Distance(head, exposed.position) < 1e-4f) + ", lamp under " + lamp.transform.parent.name +
                  ", spine gone " + (Find("Spine") == null));
        Debug.Log("Skinned body: root bone " + (skin.rootBone == null ? "none" : skin.rootBone.name) + ", bones " + skin.bones.Length +
                  ", placed at the hips " + body.transform.position.ToString("F2"));
        AnimatorUtility.OptimizeTransformHierarchy(rig, new string[0]);
        Debug.Log("Optimised again: rig children " + HumanoidRig.Children(rig.transform));

        AnimatorUtility.DeoptimizeTransformHierarchy(rig);
        Transform restored = rig.transform.Find("Hips/Spine/Chest/Neck/Head");
        Debug.Log("Restored: hierarchy " + animator.hasTransformHierarchy + ", rig children " + HumanoidRig.Children(rig.transform) +
                  ", head at its path " + (restored != null) + " local " + restored.localPosition.ToString("F2") +
                  ", left hand at its path " + (rig.transform.Find("Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand") != null));
        try { AnimatorUtility.OptimizeTransformHierarchy(null, new string[0]); }
        catch (System.NullReferenceException) { Debug.Log("No game object: NullReferenceException"); }
        Application.Quit();
    }
}
