using System.Collections.Generic;
using System.Threading;
using TolvaEngine;

// Asks the physics world its questions once the ball has come to rest, and watches the spring's
// body against a loose one that was given the same push.
public class QueryReferee : MonoBehaviour
{
    static string s_ThreadMessage = "none";
    static Vector3 s_ThreadGravity;

    int m_Steps;
    Vector3 m_BobStart;
    float m_BobLargest;

    static string Text(Vector3 v)
    {
        return string.Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
    }

    static string Names(RaycastHit[] hits)
    {
        List<string> names = new List<string>();
        foreach (RaycastHit hit in hits)
            names.Add(string.Format("{0} {1:F2}", hit.collider.name, hit.distance));
        names.Sort();
        return string.Join(", ", names.ToArray());
    }

    static string Names(Collider[] colliders)
    {
        List<string> names = new List<string>();
        foreach (Collider collider in colliders)
            names.Add(collider.name);
        names.Sort();
        return string.Join(" ", names.ToArray());
    }

    static string Ray(Vector3 origin, Vector3 direction, int mask, QueryTriggerInteraction triggers)
    {
        RaycastHit hit;
        if (!Physics.Raycast(origin, direction, out hit, 100.0f, mask, triggers))
            return "miss";
        return string.Format("{0} {1:F2}", hit.collider.name, hit.distance);
    }

    void Start()
    {
        Rigidbody bob = GameObject.Find("Bob").GetComponent<Rigidbody>();
        m_BobStart = bob.position;
        bob.velocity = new Vector3(5, 0, 0);
        GameObject.Find("Loose").GetComponent<Rigidbody>().velocity = new Vector3(5, 0, 0);
        SpringJoint spring = GameObject.Find("Bob").GetComponent<SpringJoint>();
        Debug.Log(string.Format("Spring {0:F1} damper {1:F1} distances {2:F1} to {3:F1}", spring.spring, spring.damper, spring.minDistance,
                                spring.maxDistance));

        Thread other = new Thread(() =>
        {
            try
            {
                Physics.gravity = new Vector3(0, -1, 0);
            }
            catch (System.ArgumentException e)
            {
                s_ThreadMessage = e.Message.Split('\n')[0];
            }
            s_ThreadGravity = Physics.gravity;
        });
        other.Start();
        bool joined = other.Join(20000);
        Debug.Log("Gravity set off the main thread raised: " + s_ThreadMessage + " joined " + joined);
        Debug.Log("Gravity read off the main thread " + Text(s_ThreadGravity) + ", still " + Text(Physics.gravity));
    }

    void FixedUpdate()
    {
        ++m_Steps;
        float bob = (GameObject.Find("Bob").transform.position - m_BobStart).magnitude;
        if (m_Steps > 1 && bob > m_BobLargest)
            m_BobLargest = bob;
        if (m_Steps != 150)
            return;

        Debug.Log(string.Format("Ball rests {0:F2} above the floor's top", GameObject.Find("Ball").transform.position.y - 0.5f));

        RaycastHit hit;
        bool down = Physics.Raycast(new Vector3(0, 10, 0), Vector3.down, out hit);
        Debug.Log(string.Format("Ray down {0}: {1} at {2:F2} point {3} normal {4} triangle {5}", down, hit.collider.name, hit.distance, Text(hit.point),
                                Text(hit.normal), hit.triangleIndex));
        Debug.Log("Ray down from inside Block: " + Ray(new Vector3(-5, 1.5f, 0), Vector3.down, Physics.DefaultRaycastLayers, QueryTriggerInteraction.UseGlobal));
        RaycastHit none;
        bool up = Physics.Raycast(new Vector3(-5, 1.5f, 0), Vector3.up, out none);
        Debug.Log("Ray up from inside Block: " + up + " collider null " + (none.collider == null));
        Debug.Log("Zero direction: " + Physics.Raycast(new Vector3(0, 10, 0), Vector3.zero) + " all " +
                  Physics.RaycastAll(new Vector3(0, 10, 0), Vector3.zero).Length);

        Vector3 panes = new Vector3(8, 3, 0);
        Debug.Log("RaycastAll through the panes: " + Names(Physics.RaycastAll(panes, new Vector3(2, 0, 0))));
        RaycastHit[] two = new RaycastHit[2];
        RaycastHit[] five = new RaycastHit[5];
        Debug.Log(string.Format("RaycastNonAlloc through the panes: capacity 2 gives {0}, capacity 5 gives {1}, none gives {2}",
                                Physics.RaycastNonAlloc(panes, Vector3.right, two), Physics.RaycastNonAlloc(panes, Vector3.right, five),
                                Physics.RaycastNonAlloc(panes, Vector3.right, new RaycastHit[0])));

        Vector3 layers = new Vector3(0, 3, 6);
        Debug.Log("Mask default: " + Ray(layers, Vector3.forward, Physics.DefaultRaycastLayers, QueryTriggerInteraction.UseGlobal));
        Debug.Log("Mask layer 8: " + Ray(layers, Vector3.forward, 1 << 8, QueryTriggerInteraction.UseGlobal));
        Debug.Log("Mask layer 31: " + Ray(layers, Vector3.forward, 1 << 31, QueryTriggerInteraction.UseGlobal));
        Debug.Log("Mask layer 0: " + Ray(layers, Vector3.forward, 1, QueryTriggerInteraction.UseGlobal));
        Debug.Log("Mask none: " + Ray(layers, Vector3.forward, 0, QueryTriggerInteraction.UseGlobal));

        Vector3 gate = new Vector3(0, 3, -6);
        Debug.Log("Trigger ignored: " + Ray(gate, Vector3.back, Physics.AllLayers, QueryTriggerInteraction.Ignore));
        Debug.Log("Trigger collided: " + Ray(gate, Vector3.back, Physics.AllLayers, QueryTriggerInteraction.Collide));
        Debug.Log("Trigger by the global switch " + Physics.queriesHitTriggers + ": " + Ray(gate, Vector3.back, Physics.AllLayers, QueryTriggerInteraction.UseGlobal));
        Physics.queriesHitTriggers = false;
        Debug.Log("Trigger by the global switch " + Physics.queriesHitTriggers + ": " + Ray(gate, Vector3.back, Physics.AllLayers, QueryTriggerInteraction.UseGlobal));
        Physics.queriesHitTriggers = true;

        Vector3 above = new Vector3(0, 5, 5);
        Physics.BoxCast(above, new Vector3(0.5f, 0.5f, 0.5f), Vector3.down, out hit, Quaternion.identity);
        Debug.Log(string.Format("BoxCast down: {0} at {1:F2}", hit.collider.name, hit.distance));
        Physics.SphereCast(above, 0.5f, Vector3.down, out hit);
        Debug.Log(string.Format("SphereCast down: {0} at {1:F2}", hit.collider.name, hit.distance));
        Physics.CapsuleCast(above, above + Vector3.up, 0.5f, Vector3.down, out hit);
        Debug.Log(string.Format("CapsuleCast down: {0} at {1:F2}", hit.collider.name, hit.distance));
        Debug.Log("CapsuleCastAll down over Block: " + Names(Physics.CapsuleCastAll(new Vector3(-5, 4, 0), new Vector3(-5, 5, 0), 0.3f, Vector3.down, 10)));
        RaycastHit[] inside = Physics.BoxCastAll(new Vector3(-5, 1.5f, 0), new Vector3(0.25f, 0.25f, 0.25f), Vector3.down, Quaternion.identity, 5);
        Debug.Log("BoxCastAll from inside Block: " + Names(inside));
        foreach (RaycastHit start in inside)
        {
            if (start.distance == 0)
                Debug.Log("BoxCastAll start point " + start.collider.name + " " + Text(start.point));
        }

        Vector3 ball = GameObject.Find("Ball").transform.position;
        Debug.Log("OverlapSphere at the ball: " + Names(Physics.OverlapSphere(ball, 0.6f)));
        Collider[] one = new Collider[1];
        Debug.Log("OverlapSphereNonAlloc at the ball, capacity 1: " + Physics.OverlapSphereNonAlloc(ball, 0.6f, one));
        Debug.Log("OverlapBox around the panes: " + Names(Physics.OverlapBox(new Vector3(12, 3, 0), new Vector3(3, 0.25f, 0.25f))));
        Debug.Log("CheckCapsule over Block: " + Physics.CheckCapsule(new Vector3(-5, 2.5f, 0), new Vector3(-5, 4, 0), 0.6f) +
                  ", above it: " + Physics.CheckCapsule(new Vector3(-5, 3, 0), new Vector3(-5, 5, 0), 0.2f));
        Debug.Log("CheckSphere in the air: " + Physics.CheckSphere(new Vector3(0, 20, 0), 1) + ", at the ball: " + Physics.CheckSphere(ball, 0.1f));

        float bobNow = (GameObject.Find("Bob").transform.position - m_BobStart).magnitude;
        Debug.Log(string.Format("Bob within its distances {0}, largest under 3 {1}", bobNow >= 0.95f && bobNow <= 2.05f, m_BobLargest < 3));
        Debug.Log(string.Format("Loose went {0:F2}", GameObject.Find("Loose").transform.position.z < -19 ? (GameObject.Find("Loose").transform.position.x) : -1));
        Application.Quit();
    }
}
