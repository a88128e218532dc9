// libFuzzer entry for the exchange-file reader. The first byte chooses the
// path:
//   even: the remaining bytes are code units (UTF-16 LE pairs), split into
//         lines and parsed directly, so the splitter sees any unit at all,
//         lone surrogates and control characters included;
//   odd:  the remaining bytes are written to a file and read whole with
//         OpenTempFile (byte-order marks, decoding, line breaks).
// After either path the model's invariants must hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"

namespace {

template <class T>
bool CountFits(int count, const std::vector<T>& list) {
    return count >= 0 && static_cast<std::size_t>(count) <= list.size();
}

// Every index entry names an existing element of its list, entries of one
// kind in increasing order, and every element is named once.
void CheckModel(const TJGdata& jg) {
    const int counts[16] = {0,           jg.EntLineN, jg.EntCircN, jg.EntArcN, jg.EntTextN, jg.EntPntN,
                            jg.EntMarkN, jg.EntDimN,  jg.EntBlkN,  jg.EntSld2N, jg.EntSld3N, jg.EntSld4N,
                            jg.EntSldCN, jg.EntSldEN, jg.EntSldON, jg.EntSldGN};
    const bool fits = CountFits(jg.EntN, jg.EntNo) && CountFits(jg.EntLineN, jg.EntLine) &&
                      CountFits(jg.EntCircN, jg.EntCirc) && CountFits(jg.EntArcN, jg.EntArc) &&
                      CountFits(jg.EntTextN, jg.EntText) && CountFits(jg.EntPntN, jg.EntPnt) &&
                      CountFits(jg.EntMarkN, jg.EntMark) && CountFits(jg.EntDimN, jg.EntDim) &&
                      CountFits(jg.EntBlkN, jg.EntBlk) && CountFits(jg.EntSld2N, jg.EntSld2) &&
                      CountFits(jg.EntSld3N, jg.EntSld3) && CountFits(jg.EntSld4N, jg.EntSld4) &&
                      CountFits(jg.EntSldCN, jg.EntSldC) && CountFits(jg.EntSldEN, jg.EntSldE) &&
                      CountFits(jg.EntSldON, jg.EntSldO) && CountFits(jg.EntSldGN, jg.EntSldG);
    if (!fits) __builtin_trap();
    int next[16] = {};
    for (int k = 0; k < jg.EntN; ++k) {
        const TJwwEntNo& e = jg.EntNo[static_cast<std::size_t>(k)];
        if (e.yn < 1 || e.yn > 15 || e.no != next[e.yn]) __builtin_trap();
        ++next[e.yn];
    }
    for (int yn = 1; yn <= 15; ++yn)
        if (next[yn] != counts[yn]) __builtin_trap();
    if (jg.w_CrvFl && jg.w_DimFl) __builtin_trap();
    if (jg.w_LGrp < 0 || jg.w_LGrp > 15 || jg.w_Lay < 0 || jg.w_Lay > 15) __builtin_trap();
    if (jg.w_Mbs < 0 || jg.w_Mbs > 8) __builtin_trap();
    for (int i = 0; i < jg.EntLineN; ++i) {
        const int crv = jg.EntLine[static_cast<std::size_t>(i)].CrvNo;
        if (crv < 0 || crv > jg.w_CrvNo) __builtin_trap();
    }
}

std::string ScratchPath() {
    return "/tmp/fuzz_reader_" + std::to_string(static_cast<long>(getpid())) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TJGdata jg;
    if ((data[0] & 1) == 0) {
        std::u16string text;
        text.reserve((size - 1) / 2);
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        for (std::u16string_view line : platform::SplitLines(text)) jg.ParseTempLine(line);
    } else {
        const std::string path = ScratchPath();
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data + 1, 1, size - 1, f);
            std::fclose(f);
            jg.OpenTempFile(U16(path));
            std::remove(path.c_str());
        }
    }
    CheckModel(jg);
    return 0;
}
