using TolvaEngine;

// Converts a matrix whose element (row, column) is 4 row + column + 1 for the device, drawing to
// the screen and into a texture, and logs the rows of each result.
public class ProjectionConverter : MonoBehaviour
{
    static string Rows(Matrix4x4 m)
    {
        string text = "";
        for (int row = 0; row < 4; ++row)
            text += (row == 0 ? "" : " |") + " " + m[row, 0] + " " + m[row, 1] + " " + m[row, 2] + " " + m[row, 3];
        return text;
    }

    void Start()
    {
        Matrix4x4 m = new Matrix4x4();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                m[row, column] = 4 * row + column + 1;
        Debug.Log("to the screen:" + Rows(GL.GetGPUProjectionMatrix(m, false)));
        Debug.Log("into a texture:" + Rows(GL.GetGPUProjectionMatrix(m, true)));
        Application.Quit();
    }
}
