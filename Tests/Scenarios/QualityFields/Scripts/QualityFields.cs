using TolvaEngine;

// The fields of the current quality level as a script reads and changes them: the values of the
// default "Good" level, setters that clamp, and a change kept by its level across a switch.
public class QualityFields : MonoBehaviour
{
    static string F(float v) { return v.ToString("F4"); }

    static void Show(string title)
    {
        Vector3 split = QualitySettings.shadowCascade4Split;
        Debug.Log(title + " projection " + QualitySettings.shadowProjection + " near offset " + F(QualitySettings.shadowNearPlaneOffset)
                  + " split2 " + F(QualitySettings.shadowCascade2Split) + " split4 " + F(split.x) + " " + F(split.y) + " " + F(split.z));
        Debug.Log(title + " weights " + QualitySettings.blendWeights + " aniso " + QualitySettings.anisotropicFiltering
                  + " max lod " + QualitySettings.maximumLODLevel + " raycasts " + QualitySettings.particleRaycastBudget
                  + " upload " + QualitySettings.asyncUploadTimeSlice + " ms " + QualitySettings.asyncUploadBufferSize + " MB");
        Debug.Log(title + " vegetation " + QualitySettings.softVegetation + " probes " + QualitySettings.realtimeReflectionProbes
                  + " billboards " + QualitySettings.billboardsFaceCameraPosition);
    }

    void Start()
    {
        QualitySettings.SetQualityLevel(3, false);
        Show("good");

        QualitySettings.shadowProjection = 7;
        QualitySettings.shadowNearPlaneOffset = -3;
        QualitySettings.shadowCascade2Split = 1.5f;
        QualitySettings.shadowCascade4Split = new Vector3(-1, 0.5f, 3);
        QualitySettings.blendWeights = 3;
        QualitySettings.anisotropicFiltering = 9;
        QualitySettings.maximumLODLevel = 12;
        QualitySettings.particleRaycastBudget = 100;
        QualitySettings.asyncUploadTimeSlice = 0;
        QualitySettings.asyncUploadBufferSize = 1000;
        QualitySettings.softVegetation = false;
        QualitySettings.realtimeReflectionProbes = false;
        QualitySettings.billboardsFaceCameraPosition = false;
        Show("set");

        QualitySettings.SetQualityLevel(0, false);
        Show("fastest");
        QualitySettings.SetQualityLevel(3, false);
        Show("good again");
        Application.Quit();
    }
}
