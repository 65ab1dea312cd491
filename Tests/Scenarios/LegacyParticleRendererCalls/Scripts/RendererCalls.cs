using System;
using TolvaEngine;

// A script's calls on a legacy particle renderer loaded with a trailing mode and a 4 x 2 sheet:
// its settings, the sheet's frames, tile changes and frames of its own, and the refused null.
public class RendererCalls : MonoBehaviour
{
    static string Show(Rect r)
    {
        return r.x + " " + r.y + " " + r.width + " " + r.height;
    }

    void Start()
    {
        ParticleRenderer renderer = GetComponent<ParticleRenderer>();
        Debug.Log("mode " + renderer.particleRenderMode + ", length " + renderer.lengthScale + ", speed " + renderer.velocityScale +
                  ", camera " + renderer.cameraVelocityScale + ", largest " + renderer.maxParticleSize + ", cycles " + renderer.uvAnimationCycles);
        Rect[] tiles = renderer.uvTiles;
        Debug.Log("sheet " + renderer.uvAnimationXTile + " x " + renderer.uvAnimationYTile + ": " + tiles.Length + " frames, first " +
                  Show(tiles[0]) + ", fifth " + Show(tiles[4]));

        renderer.uvTiles = new Rect[] {new Rect(0, 0, 1, 1), new Rect(0.5f, 0.5f, 0.5f, 0.5f), new Rect(0, 0, 0.5f, 0.5f)};
        renderer.uvAnimationXTile = 4;
        Debug.Log("own frames kept by the same tiles: " + renderer.uvTiles.Length + ", second " + Show(renderer.uvTiles[1]));
        renderer.uvAnimationXTile = 0;
        Debug.Log("columns 0 stored as " + renderer.uvAnimationXTile + ": " + renderer.uvTiles.Length + " frames");
        renderer.uvAnimationYTile = -5;
        Debug.Log("rows -5 stored as " + renderer.uvAnimationYTile + ": " + renderer.uvTiles.Length + " frames");

        renderer.uvAnimationCycles = -3;
        renderer.maxParticleSize = -1;
        renderer.particleRenderMode = ParticleRenderMode.SortedBillboard;
        Debug.Log("cycles " + renderer.uvAnimationCycles + ", largest " + renderer.maxParticleSize + ", mode " + renderer.particleRenderMode);
        renderer.particleRenderMode = (ParticleRenderMode)7;
        Debug.Log("mode " + (int)renderer.particleRenderMode);
        try
        {
            renderer.uvTiles = null;
        }
        catch (NullReferenceException)
        {
            Debug.Log("null frames refused, still " + renderer.uvTiles.Length);
        }
        Application.Quit();
    }
}
