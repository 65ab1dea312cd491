using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // One of the machine's displays; display 0 shows the main window.
    public class Display
    {
        public static Display[] displays = new Display[] { new Display(0) };
        public static Display main { get { return displays[0]; } }

        readonly int index;

        Display(int index) { this.index = index; }

        public int systemWidth { get { int w = 0, h = 0; GetSystemExtImpl(index, out w, out h); return w; } }
        public int systemHeight { get { int w = 0, h = 0; GetSystemExtImpl(index, out w, out h); return h; } }
        public int renderingWidth { get { int w = 0, h = 0; GetRenderingExtImpl(index, out w, out h); return w; } }
        public int renderingHeight { get { int w = 0, h = 0; GetRenderingExtImpl(index, out w, out h); return h; } }

        public void Activate() { ActivateDisplayImpl(index, 0, 0, 60); }
        public void Activate(int width, int height, int refreshRate) { ActivateDisplayImpl(index, width, height, refreshRate); }
        public void SetParams(int width, int height, int x, int y) { SetParamsImpl(index, width, height, x, y); }
        public void SetRenderingResolution(int width, int height) { SetRenderingResolutionImpl(index, width, height); }

        // The display under the screen point and the point relative to it.
        public static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates)
        {
            int x = 0, y = 0;
            int display = RelativeMouseAtImpl((int)inputMouseCoordinates.x, (int)inputMouseCoordinates.y, out x, out y);
            return new Vector3(x, y, display);
        }

        // The player hands over the display indices at start and when the displays change.
        static void RecreateDisplayList(int[] indices)
        {
            displays = new Display[indices.Length];
            for (int i = 0; i < indices.Length; ++i)
                displays[i] = new Display(indices[i]);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GetSystemExtImpl(int index, out int width, out int height);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void GetRenderingExtImpl(int index, out int width, out int height);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetRenderingResolutionImpl(int index, int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ActivateDisplayImpl(int index, int width, int height, int refreshRate);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SetParamsImpl(int index, int width, int height, int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int RelativeMouseAtImpl(int x, int y, out int relativeX, out int relativeY);
    }
}
