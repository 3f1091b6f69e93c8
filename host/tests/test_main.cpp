// GoogleTest's main, plus the helper-process modes of support/child_modes.hpp.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "support/child_modes.hpp"

int main(int argc, char** argv) {
  // A run as `<exe> --child <mode> args…` executes that registered mode instead of the tests.
  // Modes register from static objects before main runs.
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    auto& modes = ledgora::test::child_modes();
    auto it = modes.find(argv[2]);
    // Exit code 2 marks a mode name that nobody registered.
    if (it == modes.end()) {
      std::cerr << "unknown child mode " << argv[2] << "\n";
      return 2;
    }
    return it->second(std::vector<std::string>(argv + 3, argv + argc));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
