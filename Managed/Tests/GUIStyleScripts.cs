using System.Collections.Generic;
using TolvaEngine;

namespace TolvaTests
{
    public class GUIStyleScript : MonoBehaviour
    {
        public int before;
        public GUIStyle style;
        public int after;
    }

    public class GUIStyleArrayScript : MonoBehaviour
    {
        public GUIStyle[] styles;
        public List<GUIStyle> styleList;
        public int after;
    }
}
