// Shared routines: number and text conversions in the exchange file's forms,
// text slicing on UTF-16 code units, character classes, the crossing tests,
// and small file, keyboard and colour helpers. None keeps state or throws.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

// Numbers <-> text.
int ToInt(const std::u16string& s);
std::u16string IntText(int n);
double ToFloat(const std::u16string& s);
std::u16string FloatText(double x);

// ASCII fast paths used by the reader and the writer on hot loops; they give
// exactly the results of ToInt / ToFloat / FloatText / IntText.
int ToIntView(std::u16string_view s);
double ToFloatView(std::u16string_view s);
// True when s is a zero in a form ToIntView or ToFloatView takes ("0",
// "-0.00", "$0", "0e5"), or a real too small for a double ("1e-400"): text
// that is read as 0 for what it says, not because it is no number.
bool IsZeroText(std::u16string_view s);
// The reader's road for the usual real in ASCII bytes ("-12.5", "1.5E-3"):
// true with exactly ToFloatView's value for the same text, or false where
// the full grammar must decide (blanks, no digit, "inf", a value beyond the
// range of a double or read as 0).
bool ToFloatPlain(std::string_view s, double& v);
// Writes FloatText(x) as ASCII to out (at least 32 bytes); returns the length.
std::size_t FloatTextTo(char* out, double x);
// Writes IntText(n) as ASCII to out (at least 12 bytes); returns the length.
std::size_t IntTextTo(char* out, int n);

double Distance2D(double x1, double y1, double x2, double y2);

// Text slicing with 0-based positions counted in code units.
int TextLength(const std::u16string& s);
std::u16string CharAt(const std::u16string& s, int i);
int IndexOfText(const std::u16string& sub, const std::u16string& s);
std::u16string TailFrom(const std::u16string& s, int i);
std::u16string MidText(const std::u16string& s, int i, int n);

// Character classes.
std::u16string StripBlanks(const std::u16string& s);
bool IsHalfWidth(const std::u16string& s);
int SurrogateKind(const std::u16string& s);

// Files and keyboard (platform layer underneath).
bool FileExistsSafe(const std::u16string& name);
bool DeleteFileSafe(const std::u16string& name);
bool EscapePressed();

int PackRGB(int r, int g, int b);

// The crossing test's grid: differences of x and of slopes that snap to zero
// on it count as zero, and a crossing may lie this far outside a segment's box.
constexpr double kCrossGrid = 1e-8;
// Two points closer than this in x and in y are one point.
constexpr double kPointTolerance = 1e-10;

// Crossing of segment A (x1,y1)-(x2,y2) and segment B (x3,y3)-(x4,y4):
// 0 parallel (px, py untouched), 1 crossing within both widened boxes,
// 2 crossing outside at least one of them.
int CrossPoint(double x1, double y1, double x2, double y2,
               double x3, double y3, double x4, double y4,
               double& px, double& py);
// The bounds tests of CrossPoint alone, in their order, for a known point:
// true when (px, py) lies within both segments' boxes widened by the grid.
bool CrossPointInBounds(double x1, double y1, double x2, double y2,
                        double x3, double y3, double x4, double y4,
                        double px, double py);
// One point when both coordinate differences are at most kPointTolerance.
// Defined here so that the cutting's inner loops do not pay a call for it.
inline bool SamePoint(double xa, double ya, double xb, double yb) {
    // Both tests made, joined without a branch.
    return static_cast<bool>(static_cast<int>(std::fabs(xb - xa) <= kPointTolerance) &
                             static_cast<int>(std::fabs(yb - ya) <= kPointTolerance));
}

// Conversions at the edges (terminal, tests): UTF-8 <-> UTF-16.
// Utf8To16 replaces nothing: invalid input gives false.
std::string Utf16To8(std::u16string_view s);
bool Utf8To16(std::string_view s, std::u16string& out);
inline std::u16string U16(std::string_view utf8) {
    std::u16string r;
    Utf8To16(utf8, r);
    return r;
}
