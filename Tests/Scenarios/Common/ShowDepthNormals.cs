using System.IO;
using TolvaEngine;
using TolvaEngine.Rendering;

namespace ScenarioKit
{
    // A deferred camera asks for a depth-normals texture; a command buffer at AfterEverything shows it
    // on the screen by its built-in type, two channels at a time: the encoded view normal (second
    // frame), then the encoded linear depth (fourth frame). The centre pixel of both is read back.
    public class ShowDepthNormals : MonoBehaviour
    {
        public Material channels;
        CommandBuffer m_Buffer;
        int m_Frames;

        static string PathOf(string name)
        {
            return Path.Combine(Application.persistentDataPath, name);
        }

        static Color Centre(string name)
        {
            Texture2D frame = new Texture2D(2, 2);
            frame.LoadImage(File.ReadAllBytes(PathOf(name)));
            return frame.GetPixel(frame.width / 2, frame.height / 2);
        }

        static int Byte(float value)
        {
            return (int)System.Math.Round(value * 255f);
        }

        void Show(int pass)
        {
            m_Buffer.Clear();
            m_Buffer.Blit(BuiltinRenderTextureType.DepthNormals, BuiltinRenderTextureType.CameraTarget, channels, pass);
        }

        void Start()
        {
            Camera camera = GetComponent<Camera>();
            camera.depthTextureMode = 2;
            m_Buffer = new CommandBuffer();
            m_Buffer.name = "Show depth-normals";
            Show(0);
            camera.AddCommandBuffer(CameraEvent.AfterEverything, m_Buffer);
        }

        void Update()
        {
            ++m_Frames;
            if (m_Frames == 2)
                Application.CaptureScreenshot(PathOf("normal.png"));
            else if (m_Frames == 3)
                Show(1);
            else if (m_Frames == 4)
                Application.CaptureScreenshot(PathOf("depth.png"));
            else if (m_Frames == 6)
            {
                Color normal = Centre("normal.png"), depth = Centre("depth.png");
                Debug.Log("encoded normal " + Byte(normal.r) + " " + Byte(normal.g));
                Debug.Log("encoded depth " + Byte(depth.r) + " " + Byte(depth.g));
                Application.Quit();
            }
        }
    }
}
