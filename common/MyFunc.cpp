// Small file, keyboard and colour routines over the platform layer.
#include "MyFunc.h"

#include "Platform.h"

bool FileExistsSafe(const std::u16string& name) {
    if (name.empty()) return false;
    try {
        return platform::IsExistingFile(name);
    } catch (...) {
        return false;
    }
}

bool DeleteFileSafe(const std::u16string& name) {
    if (name.empty()) return false;
    try {
        return platform::RemoveFile(name);
    } catch (...) {
        return false;
    }
}

bool EscapePressed() {
    try {
        return platform::EscapeKeyDown();
    } catch (...) {
        return false;
    }
}

int PackRGB(int r, int g, int b) {
    // Wraps like 32-bit arithmetic: out-of-range parts spill into neighbours.
    const unsigned v = static_cast<unsigned>(r) + static_cast<unsigned>(g) * 256u +
                       static_cast<unsigned>(b) * 65536u;
    return static_cast<int>(v);
}
