#pragma once

class AwakeFromLoadQueue;

// Every component of a game object reads the game object's transform. Before anything of a load
// awakes, each game object of the queue without a loaded Transform or RectTransform (none listed,
// or one that failed to load) goes, with its components, and logs the error
// "The game object '<name>' has no Transform; it is removed with its components."
void RemoveGameObjectsWithoutTransform(const AwakeFromLoadQueue& queue);
