using System;
using TolvaEngine;
using TolvaEngine.Rendering;

// Every camera setting a script sets, read back (batch mode, 640 x 480): each row sets a value
// and prints what the camera then answers; the resets return to the values the camera computes.
public class SetterTable : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3"); }

    void Start()
    {
        Camera c = GetComponent<Camera>();
        Func<string>[] rows = {
            () => { c.fieldOfView = 75; return "fieldOfView " + F(c.fieldOfView); },
            () => { c.nearClipPlane = 0.5f; return "nearClipPlane " + F(c.nearClipPlane); },
            () => { c.farClipPlane = 250; return "farClipPlane " + F(c.farClipPlane); },
            () => { c.orthographicSize = 7; return "orthographicSize " + F(c.orthographicSize); },
            () => { c.orthographic = true; return "orthographic " + c.orthographic; },
            () => { c.depth = -3; return "depth " + F(c.depth); },
            () => { c.aspect = 2; return "aspect " + F(c.aspect); },
            () => { c.cullingMask = 0x55; return "cullingMask " + c.cullingMask; },
            () => { c.eventMask = -2; return "eventMask " + c.eventMask; },
            () => { c.backgroundColor = new Color(0.25f, 0.5f, 0.75f, 1); Color b = c.backgroundColor; return "backgroundColor " + F(b.r) + " " + F(b.g) + " " + F(b.b); },
            () => { c.rect = new Rect(0.25f, 0, 0.5f, 1); Rect r = c.rect; return "rect " + F(r.x) + " " + F(r.width) + ", pixels " + c.pixelWidth + "x" + c.pixelHeight; },
            () => { c.pixelRect = new Rect(0, 120, 320, 240); Rect r = c.rect; return "pixelRect gives rect " + F(r.x) + " " + F(r.y) + " " + F(r.width) + " " + F(r.height); },
            () => { c.clearFlags = CameraClearFlags.Depth; return "clearFlags " + c.clearFlags; },
            () => { c.renderingPath = RenderingPath.Forward; return "renderingPath " + c.renderingPath; },
            () => { c.opaqueSortMode = OpaqueSortMode.FrontToBack; return "opaqueSortMode " + c.opaqueSortMode; },
            () => { c.transparencySortMode = TransparencySortMode.Perspective; return "transparencySortMode " + c.transparencySortMode; },
            () => { c.targetDisplay = 2; int display = c.targetDisplay; c.targetDisplay = 0; return "targetDisplay " + display; },
            () => { c.useOcclusionCulling = false; return "useOcclusionCulling " + c.useOcclusionCulling; },
            () => { c.layerCullSpherical = true; return "layerCullSpherical " + c.layerCullSpherical; },
            () => { c.depthTextureMode = 3; return "depthTextureMode " + c.depthTextureMode; },
            () => { c.clearStencilAfterLightingPass = true; return "clearStencilAfterLightingPass " + c.clearStencilAfterLightingPass; },
            () => { c.stereoSeparation = 0.1f; return "stereoSeparation " + F(c.stereoSeparation); },
            () => { c.stereoConvergence = 12; return "stereoConvergence " + F(c.stereoConvergence); },
            () => { c.stereoMirrorMode = true; return "stereoMirrorMode " + c.stereoMirrorMode; },
            () => { c.cameraType = CameraType.SceneView; return "cameraType " + c.cameraType; },
            () => { Matrix4x4 m = Matrix4x4.identity; m.m03 = 4; c.worldToCameraMatrix = m; return "worldToCameraMatrix m03 " + F(c.worldToCameraMatrix.m03); },
            () => { c.ResetWorldToCameraMatrix(); return "reset view m03 " + F(c.worldToCameraMatrix.m03) + " m22 " + F(c.worldToCameraMatrix.m22); },
            () => { Matrix4x4 m = Matrix4x4.identity; c.projectionMatrix = m; return "projectionMatrix m11 " + F(c.projectionMatrix.m11); },
            () => { c.orthographic = false; c.ResetProjectionMatrix(); return "reset projection m11 " + F(c.projectionMatrix.m11); },
            () => { c.ResetFieldOfView(); return "reset field of view " + F(c.fieldOfView); },
            () => { c.ResetAspect(); return "reset aspect " + F(c.aspect); },
        };
        foreach (Func<string> row in rows)
            Debug.Log(row());
        Application.Quit();
    }
}
