// velta.exe entry point.
#include <windows.h>

#include "win/app/app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return velta::run_velta(); }
