using TolvaEngine;

// Gives the skinned renderer a triangle at (1, 3), (3, 3), (1, 1), each corner moved half by the
// bone "Left" at (-4, -2) and half by "Right" at (0, -2) (identity bind poses), so that the skinned
// corners are (-1, 1), (1, 1), (-1, -1); logs the corners the renderer bakes on the CPU.
public class CornerSkin : MonoBehaviour
{
    void Awake()
    {
        SkinnedMeshRenderer skin = GetComponent<SkinnedMeshRenderer>();
        Mesh mesh = new Mesh();
        mesh.vertices = new Vector3[] { new Vector3(1, 3, 0), new Vector3(3, 3, 0), new Vector3(1, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        BoneWeight half = new BoneWeight();
        half.boneIndex0 = 0;
        half.boneIndex1 = 1;
        half.weight0 = 0.5f;
        half.weight1 = 0.5f;
        mesh.boneWeights = new BoneWeight[] { half, half, half };
        mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.identity };
        mesh.RecalculateBounds();
        skin.quality = 2;
        skin.updateWhenOffscreen = true;
        skin.bones = new Transform[] { GameObject.Find("Left").transform, GameObject.Find("Right").transform };
        skin.sharedMesh = mesh;
        Mesh baked = new Mesh();
        skin.BakeMesh(baked);
        Vector3[] corners = baked.vertices;
        Debug.Log("baked " + corners[0] + " " + corners[1] + " " + corners[2]);
    }
}
