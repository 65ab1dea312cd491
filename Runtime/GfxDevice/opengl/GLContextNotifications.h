#pragma once

// The GL device's side of the context layer's switches: installed when a GL device starts.

// Makes the context layer tell the current graphics device about context switches and presents.
void InstallGLContextDeviceListener();
void RemoveGLContextDeviceListener();
