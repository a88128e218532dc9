// The tool's only window: the counts of the selection, the curve check box,
// OK and Cancel. Its handlers drive the shared run sequence; the window
// itself is plain Win32 through the small layer in WinControls.h. Started
// in the arc mode, it is the same window with its own caption and labels.
#pragma once

#include "WinControls.h"

#include <memory>
#include <string>

#include "RunSequence.h"

// Caption of the window and title of the application.
extern const std::u16string AppTitle;

// Folder of the executable with a trailing separator; set by FormShow.
extern std::u16string AppDir;

class TForm1 {
public:
    TForm1() = default;
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Builds the window and its controls, hidden; false when Windows refuses.
    bool Create(HINSTANCE instance);
    // Shows the window, paints it, then runs FormShow.
    void Show(int showCommand);

    // Event handlers.
    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void CheckBox1Click();

    void OpenDatFile();
    void SaveDatFile();
    void RunGaibuProc();

    HWND Handle = nullptr;
    HWND Panel1 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND CheckBox1 = nullptr;
    HWND Label3 = nullptr;
    HWND Label4 = nullptr;
    HWND Label5 = nullptr;
    HWND Memo1 = nullptr;
    HWND LabelM = nullptr;
    HWND Panel2 = nullptr;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;

    std::u16string DatFile;
    // The arc mode (/arcs): circles and arcs are counted and cut too. Set
    // before Create.
    bool Arcs = false;
    bool OKflag = false;
    int Fmx = 50;
    int Fmy = 50;
    int cb1 = 0;
    // The drawing model JG and the exchange file it came from; created in
    // FormShow, freed in FormClose.
    std::unique_ptr<TRunSequence> Seq;

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code, HWND control);
    // Sets the check box by program; a change runs CheckBox1Click as a click does.
    void SetCheckBox1(bool on);
    // What takes part: the check box, and the mode.
    TCutOptions RunOptions() const;
    void ShowCounts();
    void ShowDefaultButton();
    void Close();

    HFONT font_ = nullptr;
    HBRUSH formBrush_ = nullptr;
    HBRUSH memoBrush_ = nullptr;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND focus_ = nullptr;  // control to give the focus back to on reactivation
    bool closed_ = false;
};

extern TForm1* Form1;
