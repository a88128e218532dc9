// Program entry: the one dialog, shown at once, and its message loop. The
// dialog manager (IsDialogMessageW) gives Tab, Enter, Escape and the access
// keys their dialog meaning; the window is the main window and owns the
// task-bar button.
#include "StartMode.h"
#include "Unit1.h"

namespace {

int RunDialog(HINSTANCE instance, const wchar_t* commandLine, int showCommand) {
    TForm1 form;
    Form1 = &form;
    // SenbunCutArcs.bat starts the arc mode with /arcs; no argument is the
    // standard run.
    form.Arcs = commandLine && AsksForArcs(reinterpret_cast<const char16_t*>(commandLine));
    if (!form.Create(instance)) {
        Form1 = nullptr;
        return 1;
    }
    // Started through a batch file the show command may say hidden; the
    // dialog is the whole program and must be seen.
    form.Show(showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (form.Handle && IsDialogMessageW(form.Handle, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Form1 = nullptr;
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    // Nothing may unwind into the system: the host only sees an exit code,
    // and the exchange file is replaced in one step or not at all.
    try {
        return RunDialog(instance, commandLine, showCommand);
    } catch (...) {
        Form1 = nullptr;
        return 1;
    }
}
