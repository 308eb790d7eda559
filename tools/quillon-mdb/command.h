// Sub-commands of quillon-mdb register themselves: each cmd_<name>.cc holds one static
//   static CommandRegistrar reg("name", "name FILE ...", &run);
// and main.cc finds it by name. `fn` returns the exit status; it may throw jet::Error,
// which main reports on standard error with its number.
#pragma once

#include <string>
#include <vector>

struct Command {
  const char* name;
  const char* usage;
  int (*fn)(const std::vector<std::string>& args);  // args after the sub-command's name
};

struct CommandRegistrar {
  CommandRegistrar(const char* name, const char* usage,
                   int (*fn)(const std::vector<std::string>& args));
};

// Every registered command, sorted by name.
const std::vector<Command>& commands();
