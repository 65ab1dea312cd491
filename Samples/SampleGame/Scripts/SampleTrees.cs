using System.Globalization;
using TolvaEngine;

// The grove on the hill: the hill's terrain plants these trees, capsules of the tree prefab, in two
// rows across its slope, a quarter and three quarters of the way back, planted at the foot of the
// terrain's height (y 0) and stood on its ground by RecalculateTreePositions. They bend in the wind
// zone that blows across the courtyard. It logs how many trees the terrain holds and how high the
// back row stands: on a slope rising evenly from 0 to 4, three quarters up is 3 high.
public class SampleTrees : MonoBehaviour
{
    const string kPart = "SampleTrees";
    static readonly float[] kRows = { 0.25f, 0.75f };
    static readonly float[] kColumns = { 0.1f, 0.3f, 0.7f, 0.9f };
    public GameObject treePrefab;
    public float bendFactor = 1f;

    void Awake()
    {
        SampleProgress.Expect(kPart);
    }

    public void Plant(Terrain terrain)
    {
        TerrainData data = terrain.terrainData;
        TreePrototype prototype = new TreePrototype();
        prototype.prefab = treePrefab;
        prototype.bendFactor = bendFactor;
        data.treePrototypes = new TreePrototype[] { prototype };
        for (int row = 0; row < kRows.Length; ++row)
            for (int column = 0; column < kColumns.Length; ++column)
            {
                TreeInstance tree = new TreeInstance();
                tree.position = new Vector3(kColumns[column], 0f, kRows[row]);
                tree.widthScale = 1.2f;
                tree.heightScale = 1.5f + 0.25f * column;
                tree.color = new Color32(90, (byte)(150 + 20 * row), 70, 255);
                tree.lightmapColor = new Color32(255, 255, 255, 255);
                tree.prototypeIndex = 0;
                data.AddTreeInstance(tree);
            }
        data.RecalculateTreePositions();
        terrain.treeBillboardDistance = 100f;

        bool onTheGround = true;
        float backRow = 0f;
        foreach (TreeInstance tree in data.treeInstances)
        {
            Vector3 at = terrain.transform.position + Vector3.Scale(tree.position, data.size);
            onTheGround &= Mathf.Abs(at.y - terrain.transform.position.y - terrain.SampleHeight(at)) < 0.01f;
            backRow = Mathf.Max(backRow, at.y);
        }
        SampleProgress.Report(kPart, data.treeInstanceCount + " trees on the hill, standing on its ground " + onTheGround + ", the back row " +
                                     backRow.ToString("F2", CultureInfo.InvariantCulture) + " high");
    }
}
