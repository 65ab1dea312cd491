using System;

namespace TolvaTests
{
    // Parameterless void callbacks as the engine calls them every frame: overridden, not
    // overridden, and throwing.
    public class CallbackProbe
    {
        public string lastStep;
        public int steps;

        public virtual void Step() { lastStep = "base"; ++steps; }

        public void Stumble()
        {
            ++steps;
            if (steps == 1)
                throw new InvalidOperationException("stumbled on the first step");
            lastStep = "stumble " + steps;
        }
    }

    public class DerivedCallbackProbe : CallbackProbe
    {
        public override void Step() { lastStep = "derived"; ++steps; }
    }

    public class InheritingCallbackProbe : CallbackProbe {}
}
