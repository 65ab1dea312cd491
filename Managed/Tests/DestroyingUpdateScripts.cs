using System;
using TolvaEngine;

namespace TolvaTests
{
    // On its second update (the pass has its route by then) destroys its own component at once,
    // then throws: the exception is logged for a component that no longer exists.
    public class SelfDestroyingThrowingUpdateScript : MonoBehaviour
    {
        int updates;
        void Update()
        {
            CallLog.Add("Update " + (++updates));
            if (updates < 2)
                return;
            DestroyImmediate(this);
            throw new InvalidOperationException("Update failed after destroying its component");
        }
    }
}
