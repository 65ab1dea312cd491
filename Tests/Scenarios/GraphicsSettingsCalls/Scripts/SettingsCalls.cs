using TolvaEngine;
using TolvaEngine.Rendering;

// Reads and changes the graphics settings every game's data folder holds.
public class SettingsCalls : MonoBehaviour
{
    static string Modes()
    {
        return GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredShading) + " " +
               GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredReflections) + " " +
               GraphicsSettings.GetShaderMode(BuiltinShaderType.LegacyDeferredLighting);
    }

    void Start()
    {
        Debug.Log("modes: " + Modes());
        GraphicsSettings.SetShaderMode(BuiltinShaderType.DeferredReflections, BuiltinShaderMode.Disabled);
        GraphicsSettings.SetShaderMode((BuiltinShaderType)7, BuiltinShaderMode.UseCustom);
        Debug.Log("after setting: " + Modes());
        Debug.Log("type 7 answers: " + GraphicsSettings.GetShaderMode((BuiltinShaderType)7));
        Shader deferred = GraphicsSettings.GetCustomShader(BuiltinShaderType.DeferredShading);
        Debug.Log("deferred shader: " + (deferred == null ? "none" : deferred.name));
        Application.Quit();
    }
}
