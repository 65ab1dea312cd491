using TolvaEngine;

namespace TolvaTests
{
    public class GUIStyleScript : MonoBehaviour
    {
        public int before;
        public GUIStyle style;
        public int after;
    }
}
