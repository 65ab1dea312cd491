#pragma once

class InputScreen;

// The screen manager's answers to the input layer: the rendering size, the rendered image's place
// and scale in the main window, and the window's state; the main window's client area until a
// screen manager exists.
InputScreen& GetPlayerInputScreen();
