using System;
using System.Threading;
using TolvaEngine;

// Forces, velocities and one-step moves of 2D rigid bodies read back after whole fixed steps, then
// what the 2D calls refuse: another thread, a destroyed body.
public class BodyCalls : MonoBehaviour
{
    Rigidbody2D pushed, kicked, coasting, moved;
    int steps;

    static string F(float value) { return value.ToString("F4"); }
    static string P(Vector2 v) { return "(" + F(v.x) + ", " + F(v.y) + ")"; }

    static Rigidbody2D Body(string name, Vector2 position)
    {
        GameObject body = new GameObject(name);
        body.transform.position = new Vector3(position.x, position.y, 0);
        Rigidbody2D rigidbody = body.AddComponent<Rigidbody2D>();
        rigidbody.mass = 2;
        return rigidbody;
    }

    void Start()
    {
        pushed = Body("Pushed", new Vector2(0, 0));
        kicked = Body("Kicked", new Vector2(0, 10));
        coasting = Body("Coasting", new Vector2(0, 20));
        moved = Body("Moved", new Vector2(0, 30));
        moved.isKinematic = true;
        Debug.Log("Mass " + pushed.mass + " drag " + pushed.drag + " kinematic " + moved.isKinematic);
    }

    void FixedUpdate()
    {
        ++steps;
        if (steps == 1)
        {
            kicked.AddForce(new Vector2(4, 0), ForceMode2D.Impulse);
            Debug.Log("Kicked velocity at once " + P(kicked.velocity));
            coasting.velocity = new Vector2(0, 3);
            moved.MovePosition(new Vector2(1, 31));
            moved.MoveRotation(90);
        }
        if (steps <= 10)
            pushed.AddForce(new Vector2(10, 0));
        if (steps == 2)
            Debug.Log("Moved in one step to " + P(moved.position) + " rotation " + F(moved.rotation));
        if (steps == 11)
        {
            Debug.Log("Pushed after 10 steps x " + F(pushed.position.x) + " vx " + F(pushed.velocity.x));
            Debug.Log("Coasting after 10 steps y " + F(coasting.position.y - 20));
        }
        if (steps == 51)
        {
            Debug.Log("Kicked after 50 steps x " + F(kicked.position.x) + " velocity " + P(kicked.velocity));
            Debug.Log("Pushed after 50 steps x " + F(pushed.position.x));
            Refusals();
            Application.Quit();
        }
    }

    static string Raised(Action call)
    {
        try
        {
            call();
            return "nothing";
        }
        catch (Exception exception)
        {
            string message = exception.Message;
            int end = message.IndexOf('\n');
            return exception.GetType().Name + " \"" + (end >= 0 ? message.Substring(0, end) : message) + "\"";
        }
    }

    void Refusals()
    {
        string[] results = new string[3];
        int iterations = 0;
        Thread worker = new Thread(() =>
        {
            iterations = Physics2D.velocityIterations;
            results[0] = Raised(() => Physics2D.velocityIterations = 3);
            results[1] = Raised(() => Physics2D.positionIterations = 3);
            results[2] = Raised(() => { float unused = pushed.mass; });
        });
        worker.Start();
        Debug.Log("Worker done " + worker.Join(60000));
        Debug.Log("Worker read velocityIterations " + iterations + " (stored " + Physics2D.velocityIterations + ")");
        Debug.Log("Worker set velocityIterations: " + results[0]);
        Debug.Log("Worker set positionIterations: " + results[1]);
        Debug.Log("Worker get mass: " + results[2]);

        Rigidbody2D gone = Body("Gone", new Vector2(0, 40));
        DestroyImmediate(gone);
        Debug.Log("Destroyed body mass: " + Raised(() => { float unused = gone.mass; }));
        Debug.Log("Destroyed body IsTouching: " + Raised(() => gone.IsTouching(null)));
        Debug.Log("IsTouching null " + pushed.IsTouching(null) + " Physics2D.IsTouching null " + Physics2D.IsTouching(null, null));
        Debug.Log("IgnoreCollision null: " + Raised(() => Physics2D.IgnoreCollision(null, null)) + " GetIgnoreCollision " + Physics2D.GetIgnoreCollision(null, null));
    }
}
