using System;

namespace TolvaTests
{
    // Playables whose visits native tests check.
    public class PlayableProbe : TolvaEngine.Experimental.Director.Playable
    {
        // The last visit's arguments in order, the context as a number.
        static readonly double[] lastVisit = new double[4];

        public override void ProcessGraphVisit(double secondValue, IntPtr context, double firstValue, double thirdValue)
        {
            lastVisit[0] = secondValue;
            lastVisit[1] = context.ToInt64();
            lastVisit[2] = firstValue;
            lastVisit[3] = thirdValue;
        }

        public static double LastVisit(int index) { return lastVisit[index]; }
    }

    public class ThrowingPlayable : TolvaEngine.Experimental.Director.Playable
    {
        public override void ProcessGraphVisit(double secondValue, IntPtr context, double firstValue, double thirdValue)
        {
            throw new InvalidOperationException("visit refused");
        }
    }
}
