using System;
using System.Collections;
using System.Collections.Generic;
using System.Threading;
using TolvaEngine;
using TolvaEngine.SceneManagement;

// The scene manager and scene values as a script reaches them: counting, finding, creating,
// loading in the background, activating, moving roots, merging and unloading scenes, and a game
// object kept across a single load.
public class SceneCases : MonoBehaviour
{
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    static string Names(GameObject[] objects)
    {
        string text = "";
        foreach (GameObject o in objects)
            text += " " + o.name;
        return text;
    }

    static string Describe(Scene scene)
    {
        return scene.name + " valid " + scene.IsValid() + " loaded " + scene.isLoaded + " build " + scene.buildIndex +
               " roots " + scene.rootCount + " dirty " + scene.isDirty;
    }

    // The scene calls refuse other threads; the existence test behind a destroyed object's null
    // test answers there.
    static void ThreadCases()
    {
        GameObject gone = new GameObject("Gone");
        DestroyImmediate(gone);
        string count = null, active = null, destroyed = null;
        Thread worker = new Thread(() => {
            count = Raised(() => { int n = SceneManager.sceneCount; });
            active = Raised(() => SceneManager.GetActiveScene());
            destroyed = Raised(() => Debug.Log("destroyed is null " + (gone == null)));
        });
        worker.Start();
        worker.Join();
        Debug.Log("thread sceneCount: " + count);
        Debug.Log("thread GetActiveScene: " + active);
        Debug.Log("thread destroyed test: " + destroyed);
    }

    IEnumerator Start()
    {
        Scene main = SceneManager.GetActiveScene();
        Debug.Log("count " + SceneManager.sceneCount + " in build " + SceneManager.sceneCountInBuildSettings + " active " + Describe(main));
        Debug.Log("by name " + (SceneManager.GetSceneByName("MAIN") == main) + " at 0 " + (SceneManager.GetSceneAt(0) == main) +
                  " by path " + (SceneManager.GetSceneByPath(main.path) == main) + " missing " + SceneManager.GetSceneByName("Nowhere").IsValid());
        Debug.Log("at count: " + Raised(() => SceneManager.GetSceneAt(SceneManager.sceneCount)));
        Debug.Log("at -1: " + Raised(() => SceneManager.GetSceneAt(-1)));
        Debug.Log("activate nothing: " + Raised(() => SceneManager.SetActiveScene(new Scene())));
        Debug.Log("handle 0 " + Describe(new Scene()));

        Scene extra = SceneManager.CreateScene("Extra");
        Debug.Log("created " + Describe(extra) + " count " + SceneManager.sceneCount);
        Debug.Log("again: " + Raised(() => SceneManager.CreateScene("Extra")));
        Debug.Log("empty: " + Raised(() => SceneManager.CreateScene("")));
        Debug.Log("null: " + Raised(() => SceneManager.CreateScene(null)));

        GameObject mover = new GameObject("Mover");
        GameObject child = new GameObject("Child");
        child.transform.SetParent(mover.transform);
        Debug.Log("main roots" + Names(main.GetRootGameObjects()));
        Debug.Log("move child: " + Raised(() => SceneManager.MoveGameObjectToScene(child, extra)));
        Debug.Log("move null: " + Raised(() => SceneManager.MoveGameObjectToScene(null, extra)));
        Debug.Log("move to nothing: " + Raised(() => SceneManager.MoveGameObjectToScene(mover, new Scene())));
        SceneManager.MoveGameObjectToScene(mover, extra);
        Debug.Log("moved main" + Names(main.GetRootGameObjects()) + " extra" + Names(extra.GetRootGameObjects()));

        List<GameObject> unsized = new List<GameObject>();
        main.GetRootGameObjects(unsized);
        Debug.Log("unsized list " + unsized.Count + " " + unsized[0].name + " " + unsized[1].name);

        Debug.Log("missing load " + (SceneManager.LoadSceneAsync("Missing", LoadSceneMode.Additive) == null));
        Debug.Log("index load " + (SceneManager.LoadSceneAsync(SceneManager.sceneCountInBuildSettings, LoadSceneMode.Additive) == null) +
                  " " + (SceneManager.LoadSceneAsync(-2, LoadSceneMode.Additive) == null));

        AsyncOperation loading = SceneManager.LoadSceneAsync("LEVEL1", LoadSceneMode.Additive);
        Scene level = SceneManager.GetSceneAt(SceneManager.sceneCount - 1);
        Debug.Log("loading count " + SceneManager.sceneCount + " " + Describe(level));
        Debug.Log("activate loading " + SceneManager.SetActiveScene(level));
        yield return loading;
        Debug.Log("loaded " + Describe(level) + Names(level.GetRootGameObjects()));
        Debug.Log("activate level " + SceneManager.SetActiveScene(level) + " again " + SceneManager.SetActiveScene(level) +
                  " active " + SceneManager.GetActiveScene().name);

        Debug.Log("merge into nothing: " + Raised(() => SceneManager.MergeScenes(extra, new Scene())));
        Debug.Log("merge nothing: " + Raised(() => SceneManager.MergeScenes(new Scene(), main)));
        SceneManager.MergeScenes(main, main);
        SceneManager.MergeScenes(extra, main);
        Debug.Log("merged count " + SceneManager.sceneCount + " extra valid " + extra.IsValid() + " main" + Names(main.GetRootGameObjects()));

        Debug.Log("unload level1 " + SceneManager.UnloadScene("level1") + " count " + SceneManager.sceneCount + " active " + SceneManager.GetActiveScene().name);
        Debug.Log("unload missing " + SceneManager.UnloadScene("Nowhere"));
        Debug.Log("unload last " + SceneManager.UnloadScene(main) + " count " + SceneManager.sceneCount);

        DontDestroyOnLoad(mover);
        DontDestroyOnLoad(this);
        SceneManager.LoadScene(1);
        yield return null;
        yield return null;
        ThreadCases();
        Debug.Log("after single load count " + SceneManager.sceneCount + " active " + SceneManager.GetActiveScene().name +
                  " kept " + (GameObject.Find("Mover") != null) + " scenery " + (GameObject.Find("Scenery") != null) +
                  " level " + (GameObject.Find("LevelOneThing") != null));
        Application.Quit();
    }
}
