/*
 * Builds and updates the form's child controls through plain Win32 calls. Panels are a registered
 * class that fills its background with the brush kept in its user data, draws a raised edge, and
 * sends commands and colour requests up to its parent, so the form colours controls two levels
 * down. CreateLabel sizes a label to its text and SetLabelText resizes it. The read-only memo is
 * subclassed to leave Enter, Escape and Tab to the dialog manager, its old procedure kept in a
 * window property until WM_NCDESTROY.
 */
#include "WinControls.h"

namespace win {

namespace {

const wchar_t kPanelClass[] = L"SenbunCutPanel";
const wchar_t kOldProcProp[] = L"SenbunCutOldProc";

LRESULT PanelMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        // The brush is the one CreatePanel stored in GWLP_USERDATA; returning 1 tells the system
        // the background is erased.
        FillRect(reinterpret_cast<HDC>(wParam), &r,
                 reinterpret_cast<HBRUSH>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        // Controls are the panel's children, so their notifications and colour requests arrive
        // here first; sent on, they reach the form's HandleMessage, which would otherwise see no
        // click.
        return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The multi-line edit asks for every key, Enter and Escape included; read-only
// it has no use for them, and the dialog's default and cancel buttons must get
// them.
LRESULT MemoMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The edit's own procedure, saved by CreateReadOnlyMemo before this one was installed; every
    // message ends in it.
    auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kOldProcProp));
    if (msg == WM_GETDLGCODE) {
        LRESULT code = CallWindowProcW(old, hwnd, msg, wParam, lParam);
        // With these cleared, IsDialogMessageW treats Enter and Escape as the default and cancel
        // buttons and Tab as a focus move.
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTTAB);
        return code;
    }
    if (msg == WM_NCDESTROY) {
        // The edit's own procedure is put back and the property removed before the window's last
        // message.
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(hwnd, kOldProcProp);
    }
    return CallWindowProcW(old, hwnd, msg, wParam, lParam);
}

// The window procedures: no exception may unwind through the system's frames.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        return PanelMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    try {
        return MemoMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

HINSTANCE InstanceOf(HWND hwnd) {
    return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
}

HWND CreateChild(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, int id,
                 int x, int y, int w, int h, const std::u16string& text, HFONT font) {
    HWND hwnd = CreateWindowExW(exStyle, cls, W(text), WS_CHILD | WS_VISIBLE | style, x, y, w,
                                h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                InstanceOf(parent), nullptr);
    if (hwnd && font) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

bool IsAutoSized(HWND label) {
    // Only CreateLabel's labels have this style; the centred label's SS_CENTER fails the test, so
    // its size stays fixed.
    return (GetWindowLongPtrW(label, GWL_STYLE) & SS_TYPEMASK) == SS_LEFTNOWORDWRAP;
}

}  // namespace

bool RegisterPanelClass(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    // A class already registered for this instance counts as success, so a second call does not
    // register again.
    if (GetClassInfoExW(instance, kPanelClass, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = kPanelClass;
    return RegisterClassExW(&wc) != 0;
}

HWND CreatePanel(HWND parent, int x, int y, int w, int h, HBRUSH background) {
    HWND hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, w, h, parent,
                                nullptr, InstanceOf(parent), nullptr);
    // The brush is only borrowed: WM_ERASEBKGND reads it back, and nothing here deletes it.
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(background));
    return hwnd;
}

int LineHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // tmHeight is ascent plus descent, one line without leading; labels are made this tall.
    return tm.tmHeight;
}

SIZE TextExtent(HFONT font, const std::u16string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // DrawText measures as the static control paints (font linking included).
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT grows the empty rectangle to the text's size without drawing; DT_NOPREFIX
    // matches the labels' SS_NOPREFIX, so an ampersand is measured as a character.
    DrawTextW(dc, W(text), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND CreateLabel(HWND parent, int x, int y, const std::u16string& text, HFONT font) {
    const SIZE s = TextExtent(font, text);
    // The width fits the text exactly and the height is one line.
    return CreateChild(L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, parent, -1, x, y, s.cx,
                       LineHeight(font), text, font);
}

HWND CreateCentredLabel(HWND parent, int x, int y, int w, int h, HFONT font) {
    return CreateChild(L"STATIC", SS_CENTER | SS_NOPREFIX, 0, parent, -1, x, y, w, h, u"",
                       font);
}

void SetLabelText(HWND label, const std::u16string& text) {
    SetWindowTextW(label, W(text));
    if (IsAutoSized(label)) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
        RECT before;
        GetWindowRect(label, &before);
        HWND parent = GetParent(label);
        // The RECT's two corners map from screen to parent coordinates, taken before the resize so
        // the old area can be repainted.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&before), 2);
        const SIZE s = TextExtent(font, text);
        SetWindowPos(label, nullptr, 0, 0, s.cx, LineHeight(font),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A shorter text leaves part of the old one on the parent.
        RedrawWindow(parent, &before, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    // RDW_UPDATENOW paints the new text at once, so a status handed over inside a long loop shows
    // without the message loop running.
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HWND CreateButton(HWND parent, int id, int x, int y, int w, int h,
                  const std::u16string& text, HFONT font, bool isDefault) {
    // BS_NOTIFY makes the button report BN_SETFOCUS and BN_KILLFOCUS, which the form uses to move
    // the default look.
    return CreateChild(L"BUTTON",
                       WS_TABSTOP | BS_NOTIFY | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                       0, parent, id, x, y, w, h, text, font);
}

HWND CreateCheckBox(HWND parent, int id, int x, int y, int w, int h,
                    const std::u16string& text, HFONT font) {
    return CreateChild(L"BUTTON", WS_TABSTOP | BS_NOTIFY | BS_AUTOCHECKBOX, 0, parent, id, x, y,
                       w, h, text, font);
}

HWND CreateReadOnlyMemo(HWND parent, int x, int y, int w, int h,
                        const std::u16string& text, HFONT font) {
    HWND hwnd = CreateChild(L"EDIT",
                            ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                                WS_VSCROLL,
                            WS_EX_CLIENTEDGE, parent, -1, x, y, w, h, text, font);
    if (hwnd) {
        // The old procedure goes into the property before the swap, so MemoMessage finds it from
        // its first message on.
        SetPropW(hwnd, kOldProcProp,
                 reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MemoProc));
    }
    return hwnd;
}

bool IsChecked(HWND checkBox) {
    return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND checkBox, bool on) {
    SendMessageW(checkBox, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SetDefaultButton(HWND button, HWND other) {
    // The other button loses the default style first, so both never look default at once; TRUE
    // redraws each.
    SendMessageW(other, BM_SETSTYLE, BS_PUSHBUTTON | BS_NOTIFY, TRUE);
    SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON | BS_NOTIFY, TRUE);
}

}  // namespace win
