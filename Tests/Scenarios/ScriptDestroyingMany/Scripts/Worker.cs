using System.Collections.Generic;
using TolvaEngine;

// One of many: each Update records its index in the frame's order, then destroys itself or another
// worker when asked to, once. Counts the Start and OnDestroy calls of all workers.
public class Worker : MonoBehaviour
{
    public static readonly List<int> s_Order = new List<int>();
    public static int s_Started;
    public static int s_Destroyed;

    public int index;
    public bool destroySelf;
    public Worker victim;

    void Start() { ++s_Started; }

    void OnDestroy() { ++s_Destroyed; }

    void Update()
    {
        s_Order.Add(index);
        if (destroySelf)
        {
            destroySelf = false;
            Destroy(this);
        }
        if (victim != null)
        {
            Worker destroyed = victim;
            victim = null;
            Destroy(destroyed);
        }
    }
}
