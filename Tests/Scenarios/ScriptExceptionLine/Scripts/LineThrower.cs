using System;
using TolvaEngine;

// Throws where code follows the throw: the log names the throw's own line each time.
public class LineThrower : MonoBehaviour
{
    int frame;

    void Start()
    {
        int limit = 2;
        if (frame < limit)
            throw new InvalidOperationException("start refused");
        Debug.Log("Start went on to " + limit);
    }

    void Update()
    {
        frame++;
        if (frame == 1)
            Check(new[] { 4, 7, -1, 9 });
        if (frame == 2)
        {
            Debug.Log("LineThrower goes on after the exceptions");
            Application.Quit();
        }
    }

    static void Check(int[] values)
    {
        int sum = 0;
        foreach (int value in values)
        {
            if (value < 0)
                throw new ArgumentException("negative value " + value);
            sum += value;
        }
        Debug.Log("sum " + sum);
    }
}
