/*
 * On POSIX, argv is used as given, without conversion, and the console needs no preparation.
 */
#include "console.h"

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void prepareConsole() {}
