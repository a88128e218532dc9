// A small layer over the Win32 API for the one fixed-size dialog: panels with
// a raised bevel, labels that size themselves to their text and repaint at
// once, buttons, a check box and a read-only multi-line text box. Controls
// are plain windows; their notifications and colour requests go to the form.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace win {

// The model's UTF-16 text as Win32 wide text (wchar_t is 16 bits here).
inline const wchar_t* W(const std::u16string& s) {
    return reinterpret_cast<const wchar_t*>(s.c_str());
}

// Registers the panel class once per process; false on failure.
bool RegisterPanelClass(HINSTANCE instance);

// A panel: a child window filled with colour and framed by a raised bevel one
// pixel wide. WM_COMMAND and the WM_CTLCOLOR* requests of its children are
// passed on to its parent, so the form handles every control in one place.
HWND CreatePanel(HWND parent, int x, int y, int w, int h, HBRUSH background);

// A label: a static text without access-key prefixes. With autoSize it takes
// the width and height of its text; otherwise it keeps the given box and
// centres its text.
HWND CreateLabel(HWND parent, int x, int y, const std::u16string& text, HFONT font);
HWND CreateCentredLabel(HWND parent, int x, int y, int w, int h, HFONT font);
// Changes a label's text and paints it before returning, without handling any
// other message; an autosized label is resized first and the area it gave up
// is repainted too.
void SetLabelText(HWND label, const std::u16string& text);

HWND CreateButton(HWND parent, int id, int x, int y, int w, int h,
                  const std::u16string& text, HFONT font, bool isDefault);
HWND CreateCheckBox(HWND parent, int id, int x, int y, int w, int h,
                    const std::u16string& text, HFONT font);
// Read-only, vertical scroll bar, no word wrap, not a tab stop. It leaves
// Enter and Escape to the dialog.
HWND CreateReadOnlyMemo(HWND parent, int x, int y, int w, int h,
                        const std::u16string& text, HFONT font);

// Pixel height of one text line in the font.
int LineHeight(HFONT font);
// Size of a single-line text in the font.
SIZE TextExtent(HFONT font, const std::u16string& text);

bool IsChecked(HWND checkBox);
void SetChecked(HWND checkBox, bool on);

// Marks one push button as the default button (and the other as plain), as
// a dialog does when the focus moves onto a button.
void SetDefaultButton(HWND button, HWND other);

}  // namespace win
