// Helpers shared by the test suites.
#pragma once

#include <string>

// Folder of the checked-in fixtures (tests/data) and the build folder.
inline std::string TestDataPath(const std::string& name) {
    return std::string(JWCUT_TEST_DATA) + "/" + name;
}
inline std::string BinaryDirPath(const std::string& name) {
    return std::string(JWCUT_BINARY_DIR) + "/" + name;
}
