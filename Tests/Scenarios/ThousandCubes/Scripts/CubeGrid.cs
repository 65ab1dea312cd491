using TolvaEngine;

// Fills the view with a grid of 10 x 10 x 10 cubes, each a renderer of its own.
public class CubeGrid : MonoBehaviour
{
    void Start()
    {
        for (int x = 0; x < 10; x++)
            for (int y = 0; y < 10; y++)
                for (int z = 0; z < 10; z++)
                {
                    GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
                    cube.transform.position = new Vector3(x * 2 - 9, y * 2 - 9, z * 2);
                }
        Debug.Log("CubeGrid: " + FindObjectsOfType<MeshRenderer>().Length + " cubes");
    }
}
