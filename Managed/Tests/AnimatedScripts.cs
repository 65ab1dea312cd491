namespace TolvaTests
{
    // A script whose fields animation curves bind to: a float, a bool, an engine-object reference
    // and a reference to another script (which curves may not drive).
    public class AnimatedFields : TolvaEngine.MonoBehaviour
    {
        public float speed;
        public bool on;
        public TolvaEngine.Transform target;
        public AnimatedFields other;
    }
}
