// The program: the library's entry does everything, the application object included.
#include "platform/win32.h"
#include "window/program_entry.h"

int main() { return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT); }
