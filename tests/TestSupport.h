// Helpers shared by the test suites.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// Folder of the checked-in fixtures (tests/data) and the build folder.
inline std::string TestDataPath(const std::string& name) {
    return std::string(JWCUT_TEST_DATA) + "/" + name;
}
inline std::string BinaryDirPath(const std::string& name) {
    return std::string(JWCUT_BINARY_DIR) + "/" + name;
}

// The text of a checked-in fixture, or "(missing <name>)".
inline std::string ReadTestData(const std::string& name) {
    std::ifstream in(TestDataPath(name), std::ios::binary);
    if (!in) return "(missing " + name + ")";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether text equals the fixture name. On a difference the text is also
// written to the build folder under the same name, for a diff against the
// fixture (and to take over where the change was meant).
inline bool SameAsTestData(const std::string& text, const std::string& name) {
    if (text == ReadTestData(name)) return true;
    std::ofstream(BinaryDirPath(name), std::ios::binary) << text;
    return false;
}
