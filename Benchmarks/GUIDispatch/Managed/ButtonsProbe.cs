using TolvaEngine;

namespace TolvaBenchmarks
{
    // A panel of 100 buttons, none of which an event outside them takes.
    public class ButtonsProbe : MonoBehaviour
    {
        const int kButtons = 100;
        static GUIStyle s_Style;
        public static int calls;

        static GUIStyle Style { get { return s_Style ?? (s_Style = new GUIStyle()); } }

        void OnGUI() { Buttons(); }

        // The same calls without the engine's dispatch around them.
        public static void Buttons()
        {
            GUIStyle style = Style;
            for (int i = 0; i < kButtons; ++i)
            {
                if (GUI.Button(new Rect(10 + (i % 10) * 30, 10 + (i / 10) * 20, 28, 18), GUIContent.none, style))
                    ++calls;
            }
            ++calls;
        }
    }
}
