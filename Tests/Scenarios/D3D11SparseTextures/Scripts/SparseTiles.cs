using TolvaEngine;

// A large RGBA32 sparse texture on a Direct3D 11 adapter with tiled resources: its tiles are
// 128 x 128 texels (64 KiB); tiles of the top level and of a level under a tile are filled,
// one is released, and tiles outside the texture are refused by the engine.
public class SparseTiles : MonoBehaviour
{
    static Color32[] Tile(int width, int height)
    {
        var colors = new Color32[width * height];
        for (int i = 0; i < colors.Length; ++i)
            colors[i] = new Color32(51, 102, 153, 255);
        return colors;
    }

    void Start()
    {
        Debug.Log("sparse supported " + SystemInfo.supportsSparseTextures);
        var texture = new SparseTexture(2048, 2048, 4, -1);
        Debug.Log("created " + texture.isCreated + " tile " + texture.tileWidth + "x" + texture.tileHeight);
        var tile = Tile(texture.tileWidth, texture.tileHeight);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                texture.UpdateTile(x, y, 0, tile);
        texture.UnloadTile(2, 1, 0);
        texture.UpdateTile(2, 1, 0, tile);
        texture.UpdateTile(0, 0, 5, Tile(64, 64));
        texture.UpdateTile(16, 0, 0, tile);
        texture.UpdateTile(0, 0, 12, tile);
        Debug.Log("tiles uploaded");
        Destroy(texture);
        Application.Quit();
    }
}
