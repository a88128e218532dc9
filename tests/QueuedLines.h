// The output queue as the suites compare it: its records as UTF-8 lines.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"

using Lines = std::vector<std::string>;

// The queued records, as UTF-8.
inline Lines Queue(const TJGdata& g) {
    Lines out;
    for (int i = 0; i < g.t_MemN; ++i) out.push_back(Utf16To8(g.t_Mem[static_cast<std::size_t>(i)]));
    return out;
}

// What calls on a fresh model queue.
inline Lines RunCalls(const std::function<void(TJGdata&)>& f) {
    TJGdata g;
    f(g);
    return Queue(g);
}

// The double just below 1e-10, the writer's and builders' tolerance.
inline const double kBelowEps = std::nextafter(1e-10, 0.0);
