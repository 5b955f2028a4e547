// Parameterised cases that carry a name print by it in the tests' output, not
// as their bytes; a file's anonymous namespace takes it in with
// `using test_support::PrintTo;`.
#pragma once

#include <ostream>

namespace test_support {

template <typename Case>
requires requires(std::ostream& out, const Case& c) { out << c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace test_support
