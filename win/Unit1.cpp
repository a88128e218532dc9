#include "Unit1.h"

#include <exception>

#include "Cutting.h"
#include "MyFunc.h"
#include "Platform.h"
#include "Settings.h"
#include "StatusDisplay.h"

const std::u16string AppTitle = u"Vantel－線分交点で切断";
std::u16string AppDir;
TForm1* Form1 = nullptr;

namespace {

const wchar_t kFormClass[] = L"SenbunCutForm";
// The arc mode's caption is the title followed by this.
const char16_t kArcsTitleTail[] = u"（円・円弧も）";
constexpr COLORREF kFormColour = RGB(192, 220, 192);
constexpr COLORREF kMemoColour = RGB(187, 235, 244);
constexpr int kClientWidth = 485;
constexpr int kClientHeight = 204;
constexpr int kPanel1Height = 163;
constexpr int kCheckBox1Id = 100;
constexpr int kIconId = 1;
constexpr UINT kShowDefaultButton = WM_APP + 1;

// U+3000 (ideographic space) opens most lines, as the text is laid out for
// a proportional Japanese font.
const char16_t kMemoText[] =
    u"○選択したデータ要素のうち\r\n"
    u"\u3000線分データ要素のみ対象\r\n"
    u"○寸法図形・寸法属性は\r\n"
    u"\u3000処理対象外です\r\n"
    u"\u3000\r\n"
    u"◆ブロック図形内のもの\r\n"
    u"\u3000は処理出来ませんので\r\n"
    u"\u3000御注意下さい。\r\n"
    u"\u3000ブロック編集内で行う\r\n"
    u"\u3000場合には、本ソフトを\r\n"
    u"\u3000Jw_cadのインストール・\r\n"
    u"\u3000フォルダに配置して\r\n"
    u"\u3000実行を行う必要がある\r\n"
    u"\u3000場合があります。";

// The status label as the counting and cutting loops see it: they ask
// whether a text is due, and a text they hand over is painted at once.
class TLabelStatus final : public TThrottledStatus {
public:
    explicit TLabelStatus(HWND label) : label_(label) {}

protected:
    void Paint(const TStatusStep& step) override { win::SetLabelText(label_, StepText(step)); }

private:
    HWND label_;
};

HICON LoadAppIcon(HINSTANCE instance, int cx, int cy) {
    return static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
}

}  // namespace

TForm1::~TForm1() {
    if (Handle) DestroyWindow(Handle);
    if (font_) DeleteObject(font_);
    if (formBrush_) DeleteObject(formBrush_);
    if (memoBrush_) DeleteObject(memoBrush_);
    if (icon_) DestroyIcon(icon_);
    if (smallIcon_) DestroyIcon(smallIcon_);
}

bool TForm1::Create(HINSTANCE instance) {
    font_ = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    formBrush_ = CreateSolidBrush(kFormColour);
    memoBrush_ = CreateSolidBrush(kMemoColour);
    icon_ = LoadAppIcon(instance, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    smallIcon_ =
        LoadAppIcon(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    if (!font_ || !formBrush_ || !memoBrush_) return false;

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hIcon = icon_;
    wc.hIconSm = smallIcon_;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = formBrush_;
    wc.lpszClassName = kFormClass;
    if (!RegisterClassExW(&wc) || !win::RegisterPanelClass(instance)) return false;

    // A single fixed frame with system menu and minimize box; the client area
    // is what is laid out.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const std::u16string caption = Arcs ? AppTitle + kArcsTitleTail : AppTitle;
    CreateWindowExW(exStyle, kFormClass, win::W(caption), style, 50, 50,
                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                    instance, this);
    if (!Handle) return false;

    // Creation order is the tab order: Panel1 (the check box) before Panel2.
    Panel1 = win::CreatePanel(Handle, 0, 0, kClientWidth, kPanel1Height, formBrush_);
    Label1 = win::CreateLabel(Panel1, 8, 8, u"★選択した線分データ要素同士の交点で", font_);
    Label2 = win::CreateLabel(Panel1, 8, 24, u"\u3000それぞれの線分を切断します。", font_);
    CheckBox1 = win::CreateCheckBox(Panel1, kCheckBox1Id, 8, 48, 233, 17,
                                    u"曲線データも切断する", font_);
    Label3 = win::CreateLabel(Panel1, 8, 80, TCounts::Label(0, Arcs), font_);
    Label4 = win::CreateLabel(Panel1, 8, 104, TCounts::Label(1, Arcs), font_);
    Label5 = win::CreateLabel(Panel1, 8, 128, TCounts::Label(2, Arcs), font_);
    Memo1 = win::CreateReadOnlyMemo(Panel1, 272, 8, 209, 137, kMemoText, font_);
    // Along the bottom edge, inside the one-pixel bevel, one line high.
    const int lineHeight = win::LineHeight(font_);
    LabelM = win::CreateCentredLabel(Panel1, 1, kPanel1Height - 1 - lineHeight,
                                     kClientWidth - 2, lineHeight, font_);

    Panel2 = win::CreatePanel(Handle, 0, kPanel1Height, kClientWidth,
                              kClientHeight - kPanel1Height, formBrush_);
    Button1 = win::CreateButton(Panel2, IDOK, 4, 4, 85, 35, u"ＯＫ (&Y)", font_, true);
    Button2 = win::CreateButton(Panel2, IDCANCEL, 100, 4, 130, 35, u"キャンセル (&N)", font_,
                                false);

    if (!Panel1 || !Label1 || !Label2 || !CheckBox1 || !Label3 || !Label4 || !Label5 ||
        !Memo1 || !LabelM || !Panel2 || !Button1 || !Button2)
        return false;
    focus_ = CheckBox1;  // the first control in tab order
    return true;
}

void TForm1::Show(int showCommand) {
    ShowWindow(Handle, showCommand);
    UpdateWindow(Handle);
    try {
        FormShow();
    } catch (...) {
        // Nothing reaches the user; the model stays as far as it was read.
    }
}

// ---- Handlers ------------------------------------------------------------

void TForm1::FormShow() {
    const std::u16string exe = platform::ExecutablePath();
    AppDir = exe.substr(0, exe.find_last_of(u"\\/") + 1);
    DatFile = SettingsPathFor(exe);
    OpenDatFile();
    // As stored, with no check against the screen.
    SetWindowPos(Handle, nullptr, Fmx, Fmy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    win::SetLabelText(LabelM, u"");
    OKflag = false;
    Seq = std::make_unique<TRunSequence>();
    Seq->Open(AppDir + u"JWC_TEMP.TXT");  // also resets the output state

    SetCheckBox1(false);
    if (cb1 != 0) SetCheckBox1(true);

    win::SetLabelText(Label3, TCounts::Label(0, Arcs) + IntText(CountSelected(Seq->JG, RunOptions())));
    ShowCounts();
}

void TForm1::CheckBox1Click() {
    cb1 = win::IsChecked(CheckBox1) ? 1 : 0;
    if (Seq) ShowCounts();
}

void TForm1::Button1Click() {
    cb1 = win::IsChecked(CheckBox1) ? 1 : 0;
    OKflag = true;
    Close();
}

void TForm1::Button2Click() {
    OKflag = false;
    Close();
}

void TForm1::FormClose() {
    if (OKflag && Seq) {
        RunGaibuProc();
        RECT r;
        GetWindowRect(Handle, &r);
        Fmx = r.left;
        Fmy = r.top;
        SaveDatFile();
    }
    Seq.reset();
}

void TForm1::OpenDatFile() {
    const TSettings s = ::OpenDatFile(DatFile);
    Fmx = s.Fmx;
    Fmy = s.Fmy;
    cb1 = s.cb1;
}

void TForm1::SaveDatFile() {
    ::SaveDatFile(DatFile, TSettings{Fmx, Fmy, cb1});
}

void TForm1::RunGaibuProc() {
    // Cuts, queues "hd" and every entity, and replaces the exchange file,
    // but never when it could not be read: the host then keeps its own bytes.
    TLabelStatus status(LabelM);
    Seq->RunOk(RunOptions(), status);
}

// ---- Helpers -------------------------------------------------------------

TCutOptions TForm1::RunOptions() const {
    TCutOptions options{cb1 != 0};
    options.arcs = Arcs;
    return options;
}

void TForm1::ShowCounts() {
    TLabelStatus status(LabelM);
    const TCounts counts = Seq->Count(RunOptions(), status);
    win::SetLabelText(Label4, TCounts::Label(1, Arcs) + IntText(counts.targets));
    win::SetLabelText(Label5, TCounts::Label(2, Arcs) + IntText(counts.crossings));
    win::SetLabelText(LabelM, StepText({TCounts::SelectedStage(Arcs), 0, counts.selected}));
}

void TForm1::SetCheckBox1(bool on) {
    if (win::IsChecked(CheckBox1) == on) return;
    win::SetChecked(CheckBox1, on);
    CheckBox1Click();
}

void TForm1::Close() {
    SendMessageW(Handle, WM_CLOSE, 0, 0);
}

void TForm1::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED) {
        // Enter and Escape arrive from the dialog manager as IDOK / IDCANCEL.
        if (id == IDOK) Button1Click();
        else if (id == IDCANCEL) Button2Click();
        else if (id == kCheckBox1Id) CheckBox1Click();
        return;
    }
    // The focused push button is the one Enter presses; elsewhere it is OK.
    // The dialog manager clears the default look while it moves the focus,
    // so the look is set once it is done.
    if ((code == BN_SETFOCUS || code == BN_KILLFOCUS) && (control == Button1 || control == Button2))
        PostMessageW(Handle, kShowDefaultButton, 0, 0);
}

void TForm1::ShowDefaultButton() {
    if (GetFocus() == Button2) win::SetDefaultButton(Button2, Button1);
    else win::SetDefaultButton(Button1, Button2);
}

// ---- Window procedure ----------------------------------------------------

LRESULT CALLBACK TForm1::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->Handle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // No exception may unwind through the system's frames.
    try {
        return form->HandleMessage(msg, wParam, lParam);
    } catch (...) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT TForm1::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = Handle;
    switch (msg) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case kShowDefaultButton:
        ShowDefaultButton();
        return 0;
    case DM_GETDEFID:
        return MAKELRESULT(GetFocus() == Button2 ? IDCANCEL : IDOK, DC_HASDEFID);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const bool memo = reinterpret_cast<HWND>(lParam) == Memo1;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, memo ? kMemoColour : kFormColour);
        return reinterpret_cast<LRESULT>(memo ? memoBrush_ : formBrush_);
    }
    case WM_ACTIVATE:
        // Keep the focused control across deactivation, as a dialog does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(Handle, f)) focus_ = f;
        } else if (!HIWORD(wParam) && focus_ && IsWindow(focus_)) {
            SetFocus(focus_);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (focus_ && IsWindow(focus_)) {
            SetFocus(focus_);
            return 0;
        }
        break;
    case WM_CLOSE:
        // OK, Cancel, Escape, the close box and the system menu all end here.
        if (!closed_) {
            closed_ = true;
            try {
                FormClose();
            } catch (...) {
                Seq.reset();
            }
        }
        DestroyWindow(Handle);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        Handle = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
