using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

// One behaviour runs 200 coroutines that count their steps, one a frame, and stops some by their
// records (the first, the middle, the last, one twice, one started again after its stop), some by
// their enumerators, then all at once. It schedules 300 invocations of one method among three
// others, and cancels that method and one other by name. Each frame it logs how many coroutines
// stepped and which did not; at the end, which invocations ran, in order.
public class Waves : MonoBehaviour
{
    const int kCount = 200;
    const int kFillers = 300;

    readonly int[] m_Steps = new int[kCount];
    readonly Coroutine[] m_Records = new Coroutine[kCount];
    readonly IEnumerator[] m_Enumerators = new IEnumerator[kCount];
    readonly List<string> m_Invoked = new List<string>();
    int[] m_Before = new int[kCount];
    int m_Frame;
    bool m_Done;

    IEnumerator Step(int i)
    {
        while (true)
        {
            ++m_Steps[i];
            yield return null;
        }
    }

    void StartStep(int i)
    {
        m_Enumerators[i] = Step(i);
        m_Records[i] = StartCoroutine(m_Enumerators[i]);
    }

    void Start()
    {
        for (int i = 0; i < kCount; ++i)
            StartStep(i);
        for (int i = 0; i < kFillers; ++i)
            Invoke("Filler", 1000f + i);
        Invoke("A", 0.03f);
        Invoke("B", 0.01f);
        Invoke("C", 0.02f);
        Debug.Log("invoking Filler " + IsInvoking("Filler"));
        CancelInvoke("Filler");
        CancelInvoke("C");
        Debug.Log("after the cancels Filler " + IsInvoking("Filler") + " C " + IsInvoking("C") + " any " + IsInvoking());
    }

    void A() { m_Invoked.Add("A"); }
    void B() { m_Invoked.Add("B"); }
    void C() { m_Invoked.Add("C"); }
    void Filler() { m_Invoked.Add("Filler"); }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
        {
            StopCoroutine(m_Records[0]);
            StopCoroutine(m_Records[100]);
            StopCoroutine(m_Records[199]);
            StopCoroutine(m_Records[50]);
            StopCoroutine(m_Records[50]);
            StopCoroutine(m_Records[120]);
            StartStep(120);
        }
        else if (m_Frame == 4)
        {
            StopCoroutine(m_Enumerators[10]);
            StopCoroutine(m_Enumerators[120]);
        }
        else if (m_Frame == 6)
        {
            StopAllCoroutines();
        }
        m_Steps.CopyTo(m_Before, 0);
    }

    // The coroutines waiting for the next frame have stepped between Update and LateUpdate.
    void LateUpdate()
    {
        if (m_Done || m_Frame < 2)
            return;
        if (m_Frame <= 7)
        {
            int stepped = 0;
            List<string> stalled = new List<string>();
            for (int i = 0; i < kCount; ++i)
            {
                if (m_Steps[i] == m_Before[i] + 1)
                    ++stepped;
                else if (m_Steps[i] == m_Before[i])
                    stalled.Add(i.ToString());
                else
                    Debug.Log("coroutine " + i + " stepped " + (m_Steps[i] - m_Before[i]) + " times in one frame");
            }
            Debug.Log("frame " + m_Frame + " stepped " + stepped + ", stalled: " +
                      (stalled.Count == kCount ? "all" : string.Join(" ", stalled.ToArray())));
        }
        else if (m_Invoked.Contains("A"))
        {
            m_Done = true;
            Debug.Log("invoked " + string.Join(" ", m_Invoked.ToArray()));
            Application.Quit();
        }
    }
}
