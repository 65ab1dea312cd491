using System;
using TolvaEngine;

// Frustum planes of the identity (the clip cube) and boxes tested against plane arrays, one of
// forty planes whose last one rejects the box.
public class PlaneCases : MonoBehaviour
{
    void Start()
    {
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
        for (int i = 0; i < planes.Length; ++i)
            Debug.Log("plane " + i + " normal " + planes[i].normal.x + " " + planes[i].normal.y + " " + planes[i].normal.z + " distance " + planes[i].distance);
        Debug.Log("centred box " + GeometryUtility.TestPlanesAABB(planes, new Bounds(Vector3.zero, new Vector3(1, 1, 1))));
        Debug.Log("box at x 3 " + GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(3, 0, 0), new Vector3(1, 1, 1))));

        Plane[] many = new Plane[40];
        for (int i = 0; i < 39; ++i)
            many[i] = new Plane(new Vector3(1, 0, 0), 10);
        many[39] = new Plane(new Vector3(-1, 0, 0), -5);
        Debug.Log("forty planes, the last rejecting " + GeometryUtility.TestPlanesAABB(many, new Bounds(Vector3.zero, new Vector3(1, 1, 1))));
        many[39] = new Plane(new Vector3(-1, 0, 0), 5);
        Debug.Log("forty planes, none rejecting " + GeometryUtility.TestPlanesAABB(many, new Bounds(Vector3.zero, new Vector3(1, 1, 1))));

        try { GeometryUtility.CalculateFrustumPlanes(new Plane[3], Matrix4x4.identity); }
        catch (ArgumentException e) { Debug.Log("three planes: " + e.Message); }
        Application.Quit();
    }
}
