// The command line and the console in UTF-8 on every system: Windows gives its arguments in
// UTF-16 and shows a console's bytes in the OEM code page unless told otherwise.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8.
std::vector<std::string> utf8Arguments(int argc, char** argv);
// Makes the console show UTF-8 output as text, and the output the same bytes on every system.
void prepareConsole();
