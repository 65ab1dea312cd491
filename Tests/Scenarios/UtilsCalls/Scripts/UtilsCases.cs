using System;
using System.Threading;
using TolvaEngine;

// 128-bit hashes parsed and printed, the scripts' console output in the player's log, and the
// global event queue's address.
public class UtilsCases : MonoBehaviour
{
    void Start()
    {
        Debug.Log("hash " + Hash128.Parse("0123456789abcdefFEDCBA9876543210"));
        Debug.Log("odd " + Hash128.Parse("abc") + " garbage " + Hash128.Parse("zz1g") + " long " + Hash128.Parse(new string('f', 40)));
        Debug.Log("made " + new Hash128(0x04030201, 0, 0, 0x10000000) + " valid " + Hash128.Parse("").isValid + " " + Hash128.Parse("01").isValid);

        Console.WriteLine("console line one");
        Console.Write("console line two\r\n");
        Console.Write("\r");
        Console.Write("console ");
        Console.WriteLine(42);

        Debug.Log("event queue " + (TolvaEventQueueSystem.GetGlobalEventQueue() != IntPtr.Zero));
        string fromWorker = null;
        Thread worker = new Thread(() =>
        {
            try { TolvaEventQueueSystem.GetGlobalEventQueue(); fromWorker = "no exception"; }
            catch (ArgumentException) { fromWorker = "ArgumentException"; }
        });
        worker.Start();
        worker.Join();
        Debug.Log("event queue from a worker " + fromWorker);
        Application.Quit();
    }
}
