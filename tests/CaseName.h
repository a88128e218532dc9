// Readable names for table-driven suites: each case's own `name`, with every
// character a test name may not hold turned into '_', and the case's place in
// the table so that two similar names stay apart.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string out;
        for (const char* p = info.param.name; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            out += std::isalnum(c) ? static_cast<char>(c) : '_';
        }
        return out + "_" + std::to_string(info.index);
    }
};
