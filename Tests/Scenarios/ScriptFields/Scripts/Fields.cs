using System;
using System.Collections.Generic;
using TolvaEngine;

public enum Mood { Calm, Cheerful, Grumpy }

[Serializable]
public class Stats
{
    public int level;
    public string title;
    public Stats inner;
}

// Logs each of its serialized fields as the scene gave them, and quits at its first update.
public class Fields : MonoBehaviour
{
    public int count = 1;
    public float speed = 1.0f;
    public string label = "initial";
    public bool flag;
    public Mood mood;
    public int[] numbers;
    public List<string> names;
    public Stats stats;
    public List<Stats> history;
    public Fields other;
    public GameObject target;
    public int untouched = 42;
    [SerializeField] int hidden;
    [NonSerialized] public int skipped = 5;

    // One message of many lines: each field on a line of the log.
    void Start()
    {
        string text = "count " + count;
        text += "\nspeed x 4 = " + (int)(speed * 4);
        text += "\nlabel " + label;
        text += "\nflag " + flag;
        text += "\nmood " + (int)mood + (mood == Mood.Grumpy ? " (grumpy)" : "");
        text += "\nnumbers " + numbers.Length + ": " + numbers[0] + " " + numbers[1] + " " + numbers[2];
        text += "\nnames " + names.Count + ": " + names[0] + " " + names[1];
        text += "\nstats " + stats.level + " " + stats.title;
        text += "\nhistory " + history.Count + ": " + history[0].level + " " + history[1].title;
        text += "\nother " + (other != null ? other.label : "none");
        text += "\ntarget " + (target != null ? target.GetComponent<Fields>().label : "none");
        text += "\nuntouched " + untouched;
        text += "\nhidden " + hidden;
        text += "\nskipped " + skipped;
        Debug.Log(text);
    }

    void Update()
    {
        Application.Quit();
    }
}
