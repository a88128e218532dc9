// The seeded selections of bench_cutting's table, shared with
// bench_whole_run, which runs jwcut on the same figures. A name has no
// blanks, so that scripts can pass it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "JwwGaibu.h"

struct TBenchInput {
    std::string name;
    std::function<void(TJGdata&)> make;
};

// The table's inputs; quick puts smaller sizes in place of the largest ones.
std::vector<TBenchInput> CuttingInputs(bool quick);

// The arc mode's drawings of lines, circles and arcs (a floor plan, rings
// crossed by radial lines); quick puts smaller sizes in place of the
// largest ones.
std::vector<TBenchInput> CurveInputs(bool quick);

// The same lines and eight short stray lines 10^6 to 10^15 away, named with
// kStrays appended.
inline constexpr const char* kStrays = "+8strays";
TBenchInput WithStrays(const TBenchInput& in);

// The input of that name from the full tables or the quick ones (lines or
// curves), or a line input with kStrays appended. When there is none, says so on stderr as
// `program` and points to --list.
std::optional<TBenchInput> FindCuttingInput(const char* program, const std::string& name);

// Writes the input's segments, circles and arcs as an exchange file of
// entity records alone (lines first), each number with 17 digits so that the
// reader gets the same doubles.
// False when the file could not be written.
bool WriteCuttingInput(const TBenchInput& in, const char* file);
