using TolvaEngine;

// Sets the passes of a material whose second pass requires soft vegetation, at quality levels
// with soft vegetation on and off.
public class PassOptionProbe : MonoBehaviour
{
    public Material leaves;

    void Report()
    {
        Debug.Log("level " + QualitySettings.names[QualitySettings.GetQualityLevel()] + ": plain pass " + leaves.SetPass(0)
                  + ", soft vegetation pass " + leaves.SetPass(1));
    }

    void Start()
    {
        Report();
        QualitySettings.SetQualityLevel(0, false);
        Report();
        QualitySettings.SetQualityLevel(3, false);
        Report();
        Application.Quit();
    }
}
