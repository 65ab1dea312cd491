using System;
using System.Globalization;
using TolvaEngine;

// Every member of Ray and Plane as a game's script calls it.
public class RayPlaneCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }
    static string V(Vector3 value) { return value.ToString("F4"); }

    void Start()
    {
        Ray ray = new Ray(new Vector3(1f, 2f, 3f), new Vector3(0f, 0f, 5f));
        Debug.Log("ray text " + ray + " " + ray.ToString("F2"));
        Debug.Log("ray values " + V(ray.origin) + " " + V(ray.direction) + " point " + V(ray.GetPoint(2f)) + " " + V(ray.GetPoint(-1f)));
        Ray edited = ray;
        edited.origin = new Vector3(-1f, 0f, 0f);
        edited.direction = new Vector3(3f, 4f, 0f);
        Debug.Log("ray set " + V(edited.origin) + " " + V(edited.direction) + " " + V(edited.GetPoint(10f)) + " zero direction " + V(new Ray(Vector3.zero, Vector3.zero).direction));

        Plane floor = new Plane(new Vector3(0f, 2f, 0f), new Vector3(5f, 3f, -1f));
        Debug.Log("plane text " + floor + " " + floor.ToString("F2"));
        Debug.Log("plane made " + new Plane(new Vector3(0f, 0f, 2f), 4f) + " " + new Plane(Vector3.zero, Vector3.forward, Vector3.right) + " " + new Plane(Vector3.zero, Vector3.right, Vector3.forward));
        Plane flipped = floor;
        flipped.Flip();
        Plane placed = floor;
        placed.SetNormalAndPosition(Vector3.right, new Vector3(2f, 7f, 7f));
        Plane threePoints = floor;
        threePoints.Set3Points(new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 1f), new Vector3(0f, 1f, 1f));
        Plane values = floor;
        values.normal = Vector3.back;
        values.distance = 2f;
        Debug.Log("plane set " + floor.flipped + " " + flipped + " " + placed + " " + threePoints + " " + values + " " + V(floor.normal) + " " + F(floor.distance));
        Plane lifted = floor;
        lifted.Translate(new Vector3(0f, 2f, 0f));
        Debug.Log("plane translate " + lifted + " " + Plane.Translate(floor, new Vector3(4f, -1f, 4f)));
        Debug.Log("plane distance " + F(floor.GetDistanceToPoint(new Vector3(1f, 5f, 2f))) + " " + F(floor.GetDistanceToPoint(new Vector3(0f, 1f, 0f))) + " side " + floor.GetSide(new Vector3(1f, 5f, 2f)) + " " + floor.GetSide(new Vector3(0f, 1f, 0f)) + " " + floor.GetSide(new Vector3(0f, 3f, 0f)) + " same side " + floor.SameSide(new Vector3(0f, 4f, 0f), new Vector3(0f, 10f, 0f)) + " " + floor.SameSide(new Vector3(0f, 4f, 0f), Vector3.zero));
        Debug.Log("plane closest " + V(floor.ClosestPointOnPlane(new Vector3(1f, 5f, 2f))) + " " + V(floor.ClosestPointOnPlane(new Vector3(-1f, -1f, 0f))));
        float up, behind, parallel, oblique;
        bool upHit = floor.Raycast(new Ray(Vector3.zero, Vector3.up), out up);
        bool behindHit = floor.Raycast(new Ray(new Vector3(0f, 10f, 0f), Vector3.up), out behind);
        bool parallelHit = floor.Raycast(new Ray(Vector3.zero, Vector3.right), out parallel);
        Ray slanted = new Ray(Vector3.zero, new Vector3(1f, 1f, 0f));
        bool obliqueHit = floor.Raycast(slanted, out oblique);
        Debug.Log("plane raycast " + upHit + " " + F(up) + " " + behindHit + " " + F(behind) + " " + parallelHit + " " + F(parallel) + " " + obliqueHit + " " + F(oblique) + " " + V(slanted.GetPoint(oblique)));
        Application.Quit();
    }
}
