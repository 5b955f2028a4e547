// Files as the tests read them.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// The whole file; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace test_support
