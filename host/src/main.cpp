// Ledgora's desktop program: one window showing the embedded front end.
#include <iostream>

#include "lib/startup.hpp"

int main() { return ledgora::run_desktop(nullptr, std::cerr); }
