// Program entry: the one dialog, shown at once, and its message loop. The
// dialog manager (IsDialogMessageW) gives Tab, Enter, Escape and the access
// keys their dialog meaning; the window is the main window and owns the
// task-bar button.
#include "Unit1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    TForm1 form;
    Form1 = &form;
    if (!form.Create(instance)) return 1;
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
