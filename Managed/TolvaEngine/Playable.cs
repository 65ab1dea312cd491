using System;

namespace TolvaEngine
{
    // The script side of a node in a playable graph. Each frame the director's walk of the graph
    // reaches the playable with a positive weight, its ProcessGraphVisit runs with the walk's
    // values: the second value first, then the walk's native context, the first and the third.
    public class Playable
    {
        public virtual void ProcessGraphVisit(double secondValue, IntPtr context, double firstValue, double thirdValue)
        {
        }
    }
}
