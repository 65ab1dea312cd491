using TolvaEngine;

// Reports what the scene's colliders give a script: bounds, the material and its instance, ray
// hits, the closest point, and what setting their values changes.
public class ColliderReport : MonoBehaviour
{
    static string V(Vector3 v) { return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
    static string Box(Bounds b) { return "center " + V(b.center) + " extents " + V(b.extents); }

    void Start()
    {
        BoxCollider crate = GetComponent<BoxCollider>();
        Debug.Log("Crate " + Box(crate.bounds) + " size " + V(crate.size));
        PhysicMaterial ice = crate.sharedMaterial;
        Debug.Log(string.Format("Material {0} dynamic {1:F2} static {2:F2} bounce {3:F2} friction {4} bounceCombine {5}", ice.name,
                                ice.dynamicFriction, ice.staticFriction, ice.bounciness, ice.frictionCombine, ice.bounceCombine));
        PhysicMaterial own = crate.material;
        Debug.Log("Instance " + own.name + " same again " + object.ReferenceEquals(own, crate.material) + " shared now " +
                  crate.sharedMaterial.name);

        RaycastHit hit;
        bool struck = crate.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, Mathf.Infinity);
        Debug.Log(string.Format("Ray {0} distance {1:F2} point {2} normal {3} collider {4}", struck, hit.distance, V(hit.point),
                                V(hit.normal), hit.collider == crate));
        Debug.Log("Ray from the surface " + crate.Raycast(new Ray(new Vector3(0, 0, 4), Vector3.back), out hit, 100));
        Debug.Log("Closest " + V(crate.ClosestPointOnBounds(Vector3.zero)));
        crate.size = new Vector3(4, 2, 2);
        Debug.Log("Resized " + Box(crate.bounds));
        crate.contactOffset = 0;
        Debug.Log(string.Format("Contact offset {0:F2}", crate.contactOffset));
        crate.isTrigger = true;
        Debug.Log("Trigger " + crate.isTrigger);

        CapsuleCollider pillar = GameObject.Find("Pillar").GetComponent<CapsuleCollider>();
        Debug.Log("Pillar " + Box(pillar.bounds));
        pillar.direction = 7;
        Debug.Log("Pillar along " + pillar.direction + " " + Box(pillar.bounds));

        MeshCollider floor = GameObject.Find("Floor").GetComponent<MeshCollider>();
        bool down = floor.Raycast(new Ray(new Vector3(1, 5, 1), Vector3.down), out hit, 100);
        Debug.Log(string.Format("Floor {0} mesh {1} convex {2} ray {3} distance {4:F2}", floor.enabled, floor.sharedMesh.name, floor.convex,
                                down, hit.distance));

        MeshCollider wheel = GameObject.Find("Wheel").GetComponent<MeshCollider>();
        Debug.Log("Wheel " + Box(wheel.bounds));

        PhysicMaterial bouncy = new PhysicMaterial("Bouncy");
        bouncy.bounciness = 1.5f;
        bouncy.frictionCombine = PhysicMaterialCombine.Multiply;
        Debug.Log(string.Format("Bouncy {0:F2} {1}", bouncy.bounciness, bouncy.frictionCombine));
    }

    int m_Frames;

    // A few frames, so that fixed steps run.
    void Update()
    {
        if (++m_Frames == 5)
            Application.Quit();
    }
}
