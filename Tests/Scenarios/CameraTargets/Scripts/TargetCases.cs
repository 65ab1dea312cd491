using TolvaEngine;

// Where a camera draws, as a script sets it: a target texture, explicit target buffers (refused
// when their count, kinds or sizes do not match, leaving the target as it was), and the camera's
// sort modes, layer distances and stereo settings.
public class TargetCases : MonoBehaviour
{
    public Camera eye;
    int m_Frames;

    void Describe(string title)
    {
        RenderTexture target = eye.targetTexture;
        Debug.Log(title + " target " + (target == null ? "screen" : target.width + "x" + target.height)
                  + " pixels " + eye.pixelWidth + "x" + eye.pixelHeight + " aspect " + eye.aspect.ToString("F3"));
    }

    void Update()
    {
        if (++m_Frames != 2)
            return;
        Describe("start");
        RenderTexture wide = new RenderTexture(64, 32, 16);
        RenderTexture small = new RenderTexture(16, 16, 16);
        eye.targetTexture = wide;
        Describe("texture");
        eye.Render();
        Debug.Log("rendered into the texture, active is the screen " + (RenderTexture.active == null));

        eye.SetTargetBuffers(new RenderBuffer[9], wide.depthBuffer);
        eye.SetTargetBuffers(new RenderBuffer[] { wide.colorBuffer, new RenderBuffer() }, wide.depthBuffer);
        eye.SetTargetBuffers(wide.colorBuffer, new RenderBuffer());
        eye.SetTargetBuffers(new RenderBuffer[] { wide.colorBuffer, small.colorBuffer }, wide.depthBuffer);
        Describe("refused");
        eye.SetTargetBuffers(small.colorBuffer, small.depthBuffer);
        Describe("buffers");
        eye.Render();
        eye.targetTexture = null;
        Describe("back");

        eye.opaqueSortMode = OpaqueSortMode.NoDistanceSort;
        eye.transparencySortMode = TransparencySortMode.Orthographic;
        Debug.Log("sorting " + eye.opaqueSortMode + " " + eye.transparencySortMode);
        float[] distances = new float[32];
        distances[5] = 7.5f;
        eye.layerCullDistances = distances;
        Debug.Log("layer 5 culls at " + eye.layerCullDistances[5] + " layer 6 at " + eye.layerCullDistances[6]);
        try { eye.layerCullDistances = new float[3]; }
        catch (TolvaException e) { Debug.Log("refused: " + e.Message); }

        Debug.Log("stereo " + eye.stereoEnabled + " eyes " + eye.stereoTargetEye + " mirror " + eye.stereoMirrorMode);
        eye.stereoTargetEye = StereoTargetEyeMask.Left;
        eye.stereoMirrorMode = true;
        eye.clearStencilAfterLightingPass = true;
        Debug.Log("now eyes " + eye.stereoTargetEye + " mirror " + eye.stereoMirrorMode + " stencil clear " + eye.clearStencilAfterLightingPass);
        Matrix4x4 left = Matrix4x4.identity, right = Matrix4x4.identity;
        left.m03 = 0.25f;
        right.m03 = -0.25f;
        eye.SetStereoViewMatrices(left, right);
        Debug.Log("right eye shift " + eye.GetStereoViewMatrix(Camera.StereoscopicEye.Right).m03);
        Application.Quit();
    }
}
