using System.Collections.Generic;
using TolvaEngine;

// Makes 120 workers and destroys them in numbers, some from its own Update (which runs before
// theirs), some in their own Update, one by another worker before or after its turn; one rejoins.
// Logs each frame's update order, and whether the workers that updated in both this frame and the
// last kept their relative order.
public class Director : MonoBehaviour
{
    const int kCount = 120;

    readonly Worker[] m_Workers = new Worker[kCount];
    List<int> m_Previous = new List<int>();
    int m_Frame;

    void Awake()
    {
        for (int i = 0; i < kCount; ++i)
        {
            m_Workers[i] = new GameObject("Worker" + i).AddComponent<Worker>();
            m_Workers[i].index = i;
        }
    }

    List<int> Remaining()
    {
        List<int> remaining = new List<int>();
        for (int i = 0; i < kCount; ++i)
        {
            if (m_Workers[i] != null)
                remaining.Add(i);
        }
        return remaining;
    }

    void Update()
    {
        ++m_Frame;
        Worker.s_Order.Clear();
        if (m_Frame == 2)
        {
            // Every third before its turn; those one past a multiple of seven in their own Update.
            for (int i = 0; i < kCount; ++i)
            {
                if (i % 3 == 0)
                    Destroy(m_Workers[i]);
                else if (i % 7 == 1)
                    m_Workers[i].destroySelf = true;
            }
        }
        else if (m_Frame == 3)
        {
            List<int> remaining = Remaining();
            Destroy(m_Workers[remaining[0]]);
            Destroy(m_Workers[remaining[remaining.Count / 2]]);
            Destroy(m_Workers[remaining[remaining.Count - 1]]);
            m_Workers[52].enabled = false;
            m_Workers[52].enabled = true;
            m_Workers[4].victim = m_Workers[94];
            m_Workers[97].victim = m_Workers[5];
        }
        else if (m_Frame == 5)
        {
            foreach (int i in Remaining())
                m_Workers[i].destroySelf = true;
        }
    }

    static List<int> Within(List<int> order, List<int> other)
    {
        HashSet<int> kept = new HashSet<int>(other);
        return order.FindAll(kept.Contains);
    }

    static string Joined(List<int> order)
    {
        return string.Join(" ", order.ConvertAll(i => i.ToString()).ToArray());
    }

    void LateUpdate()
    {
        List<int> order = new List<int>(Worker.s_Order);
        Debug.Log("frame " + m_Frame + " updated " + order.Count + ": " + Joined(order));
        if (m_Frame > 1)
        {
            bool kept = Joined(Within(order, m_Previous)) == Joined(Within(m_Previous, order));
            Debug.Log("frame " + m_Frame + (kept ? " kept the order" : " changed the order"));
        }
        m_Previous = order;
        if (m_Frame == 1)
            Debug.Log("started " + Worker.s_Started);
        if (m_Frame == 6)
        {
            Debug.Log("destroyed " + Worker.s_Destroyed);
            Application.Quit();
        }
    }
}
