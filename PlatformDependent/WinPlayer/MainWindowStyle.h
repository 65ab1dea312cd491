#pragma once

#include "External/Win32/Win32Types.h"

// How the main window is made, from the player settings and the command line.
struct MainWindowCreation
{
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND  parent = nullptr;
    // With a parent the window fills it: the parent's client size, windowed.
    bool  fillsParent = false;
    int   width = 0;
    int   height = 0;
};

// The overlapped style (without sizing frame and maximise box unless resizable); "-durivivid"
// makes it hidden and not activating. "-parentHWND <handle>" (decimal, "0x" hexadecimal or
// leading-0 octal) makes a visible child of that window; 0 logs an error and makes the child
// without a parent. The window layer reaches only this process's windows: a handle that names
// none of them logs an error and the window is made as without the switch.
MainWindowCreation ChooseMainWindowCreation(bool resizable);

// The show command the main window is first shown with: the process's, except that with
// "-durivivid" bit 28 (SWF_SHOWASGIVEN) is cleared and bit 29 (SWF_KEEPVISIBILITY) set, so the
// hidden window stays hidden and inactive.
int MainWindowShowCommand(int showCommand);
