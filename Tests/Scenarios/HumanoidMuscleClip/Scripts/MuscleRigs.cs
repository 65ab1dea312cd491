using TolvaEngine;

// Two rigs of the 24 body bones made in code, each with a humanoid avatar built from it at run
// time and an Animator playing a clip of two arm muscles. The first keeps its transforms; the
// second is optimised with its right hand's path exposed, and its skinned body (one vertex on
// each hand and one on the head) then skins from the Animator's pose.
public class MuscleRigs : MonoBehaviour
{
    public RuntimeAnimatorController controller;
    public Mesh skin;                       // the bones' name hashes come with the scene's mesh

    HumanoidRig posed;
    SkinnedMeshRenderer body;
    Transform exposedHand;
    int frame;

    static string Show(float c)
    {
        float rounded = (float)System.Math.Round(c, 3);
        return (rounded == 0f ? 0f : rounded).ToString("F3");
    }

    static string Show(Vector3 v) { return Show(v.x) + " " + Show(v.y) + " " + Show(v.z); }

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    Animator Animate(HumanoidRig rig)
    {
        Animator animator = rig.rig.AddComponent<Animator>();
        animator.avatar = AvatarBuilder.BuildHumanAvatar(rig.rig, rig.Description());
        animator.runtimeAnimatorController = controller;
        return animator;
    }

    void Start()
    {
        posed = new HumanoidRig();
        Animator posedAnimator = Animate(posed);
        Debug.Log("posed rig: avatar valid " + posedAnimator.avatar.isValid + ", human " + posedAnimator.isHuman + ", controller " +
                  (posedAnimator.runtimeAnimatorController == controller));

        HumanoidRig flat = new HumanoidRig();
        GameObject bodyObject = new GameObject("Body");
        bodyObject.transform.SetParent(flat.rig.transform, false);
        string[] names = {"RightHand", "LeftHand", "Head"};
        Transform[] bones = new Transform[names.Length];
        Vector3[] vertices = new Vector3[names.Length];
        Matrix4x4[] bindposes = new Matrix4x4[names.Length];
        BoneWeight[] weights = new BoneWeight[names.Length];
        for (int i = 0; i < names.Length; ++i)
        {
            bones[i] = flat.Find(names[i]);
            vertices[i] = bodyObject.transform.InverseTransformPoint(bones[i].position);
            bindposes[i] = bones[i].worldToLocalMatrix * bodyObject.transform.localToWorldMatrix;
            weights[i].boneIndex0 = i;
            weights[i].weight0 = 1f;
        }
        skin.vertices = vertices;
        skin.triangles = new int[] {0, 1, 2};
        skin.boneWeights = weights;
        skin.bindposes = bindposes;
        body = bodyObject.AddComponent<SkinnedMeshRenderer>();
        body.sharedMesh = skin;
        body.rootBone = flat.Find("Hips");
        body.bones = bones;

        Animator flatAnimator = Animate(flat);
        AnimatorUtility.OptimizeTransformHierarchy(flat.rig, new string[] {"Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand"});
        exposedHand = flat.rig.transform.Find("RightHand");
        Debug.Log("optimised rig: hierarchy " + flatAnimator.hasTransformHierarchy + ", children " + HumanoidRig.Children(flat.rig.transform) +
                  ", body bones " + body.bones.Length + ", root bone " + (body.rootBone == null ? "none" : body.rootBone.name));
        Log("before the first frame", Baked());
    }

    Mesh Baked()
    {
        Mesh baked = new Mesh();
        body.BakeMesh(baked);
        return baked;
    }

    static void Log(string when, Mesh baked)
    {
        Vector3[] skinned = baked.vertices;
        Debug.Log(when + " skinned: right hand " + Show(skinned[0]) + ", left hand " + Show(skinned[1]) + ", head " + Show(skinned[2]));
    }

    Vector3 FromShoulder(string shoulder, string hand)
    {
        return posed.Find(shoulder).InverseTransformPoint(posed.Find(hand).position);
    }

    void LateUpdate()
    {
        if (frame == 14 || frame == 29)
        {
            Debug.Log("frame " + frame + " hands from their shoulders: right " + Show(FromShoulder("RightShoulder", "RightHand")) + ", left " +
                      Show(FromShoulder("LeftShoulder", "LeftHand")));
            Debug.Log("frame " + frame + " exposed right hand from the body " + Show(body.transform.InverseTransformPoint(exposedHand.position)));
            Mesh baked = Baked();
            Log("frame " + frame, baked);
            Bounds bounds = baked.bounds;
            Debug.Log("frame " + frame + " skinned bounds " + Show(bounds.min) + " to " + Show(bounds.max));
        }
        if (frame == 29)
            Application.Quit();
        frame++;
    }
}
