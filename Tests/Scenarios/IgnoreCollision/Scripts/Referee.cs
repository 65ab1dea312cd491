using System;
using TolvaEngine;

// The ghost ignores the floor from the start and falls through it; the crate lands on it; the
// returning box ignores the floor and collides with it again before it reaches it. A null
// collider is refused with the null-reference exception.
public class Referee : MonoBehaviour
{
    int m_Steps;

    static Collider ColliderOf(string name) { return GameObject.Find(name).GetComponent<Collider>(); }

    void Start()
    {
        Collider floor = ColliderOf("Floor");
        Physics.IgnoreCollision(ColliderOf("Ghost"), floor);
        Physics.IgnoreCollision(ColliderOf("Returning"), floor);
        Physics.IgnoreCollision(ColliderOf("Returning"), floor, false);
        try
        {
            Physics.IgnoreCollision(null, floor);
        }
        catch (NullReferenceException)
        {
            Debug.Log("A null collider is refused");
        }
    }

    void FixedUpdate()
    {
        if (++m_Steps != 75)
            return;
        Debug.Log("Ghost fell through the floor " + (GameObject.Find("Ghost").transform.position.y < -1));
        Debug.Log(string.Format("Crate rests at {0:F2}, the returning box at {1:F2}", GameObject.Find("Crate").transform.position.y,
                                GameObject.Find("Returning").transform.position.y));
        Application.Quit();
    }
}
