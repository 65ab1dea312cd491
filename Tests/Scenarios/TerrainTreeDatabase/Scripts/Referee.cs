using System;
using TolvaEngine;

// The trees of a terrain data asset as a script meets them. The terrain is 40 m across (5 x 5
// samples 10 m apart) and 32.766 m high, its heights rising along x by 8000 of 32766 a sample, so
// at normalised x 0.375 (sample 1.5) the ground stands at 12000 / 32766 = 0.366 of its height.
// Two prototypes: Oak (a cube with a material whose shader has no billboard shader) and Stone
// (no renderer at all).
public class Referee : MonoBehaviour
{
    static TreeInstance Tree(float x, float y, float z, int prototype)
    {
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(x, y, z);
        tree.widthScale = 1f;
        tree.heightScale = 1f;
        tree.color = new Color32(255, 255, 255, 255);
        tree.lightmapColor = new Color32(255, 255, 255, 255);
        tree.prototypeIndex = prototype;
        return tree;
    }

    static string At(TreeInstance tree)
    {
        return tree.position.x.ToString("F3") + ", " + tree.position.y.ToString("F3") + ", " + tree.position.z.ToString("F3");
    }

    void Start()
    {
        TerrainData data = GameObject.Find("Terrain").GetComponent<TerrainCollider>().terrainData;
        TreePrototype[] prototypes = data.treePrototypes;
        Debug.Log("Prototypes " + prototypes.Length + ": " + prototypes[0].prefab.name + " bends " + prototypes[0].bendFactor +
                  ", " + prototypes[1].prefab.name + " bends " + prototypes[1].bendFactor);

        // A tree outside the terrain is pulled onto its edge; trees of prototypes 2 and 7 go.
        data.treeInstances = new TreeInstance[] { Tree(1.5f, -0.2f, 0.5f, 0), Tree(0.25f, 0.3f, 0.5f, 1), Tree(0.5f, 0.5f, 0.5f, 7),
                                                  Tree(0.6f, 0.6f, 0.6f, 2) };
        Debug.Log("Trees kept " + data.treeInstanceCount + ", the first at " + At(data.treeInstances[0]));

        Debug.Log("Added on the slope " + data.AddTreeInstance(Tree(0.375f, 0.9f, 0.75f, 1)) + ", now " + data.treeInstanceCount +
                  " trees, standing at " + At(data.GetTreeInstance(2)));
        Debug.Log("Added of the third prototype " + data.AddTreeInstance(Tree(0.5f, 0f, 0.5f, 2)) + ", still " + data.treeInstanceCount);

        try
        {
            data.GetTreeInstance(3);
            Debug.Log("Tree 3 read");
        }
        catch (IndexOutOfRangeException e)
        {
            Debug.Log("Tree 3 does not exist: " + e.Message);
        }

        TreeInstance recoloured = data.GetTreeInstance(2);
        recoloured.color = new Color32(10, 20, 30, 255);
        recoloured.heightScale = 2f;
        data.SetTreeInstance(2, recoloured);
        TreeInstance back = data.GetTreeInstance(2);
        Debug.Log("Tree 2 recoloured " + back.color.r + " " + back.color.g + " " + back.color.b + ", twice as high " + back.heightScale);
        TreeInstance moved = back;
        moved.position.x += 0.125f;
        try
        {
            data.SetTreeInstance(2, moved);
            Debug.Log("Tree 2 moved");
        }
        catch (ArgumentException e)
        {
            Debug.Log("Tree 2 stays: " + e.Message);
        }

        // The tree at (0.25, 0.5) lies exactly 0.25 from (0.25, 0.25).
        Debug.Log("Removed of the first prototype " + data.RemoveTrees(new Vector2(0.25f, 0.25f), 0.25f, 0) +
                  ", of any " + data.RemoveTrees(new Vector2(0.25f, 0.25f), 0.25f, -1) + ", left " + data.treeInstanceCount);

        // Two trees of Stone, dropped with their prototype: one report.
        data.AddTreeInstance(Tree(0.125f, 0f, 0.125f, 1));
        data.treePrototypes = new TreePrototype[] { prototypes[0] };
        Debug.Log("With Oak alone " + data.treeInstanceCount + " tree at " + At(data.treeInstances[0]));
        Application.Quit();
    }
}
