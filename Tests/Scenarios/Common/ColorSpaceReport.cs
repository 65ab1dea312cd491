using TolvaEngine;

namespace ScenarioKit
{
// Logs the colour space the game asks for and the one it is drawn in, then quits.
public class ColorSpaceReport : MonoBehaviour
{
    void Start()
    {
        Debug.Log("desired " + QualitySettings.desiredColorSpace + " active " + QualitySettings.activeColorSpace);
        Application.Quit();
    }
}
}
