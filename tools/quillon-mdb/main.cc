// quillon-mdb: reads Jet bases from the command line. Sub-commands live in cmd_<name>.cc and
// register through CommandRegistrar (command.h). CSV output is shared through csv_out.h:
// writeCsv(std::ostream&, const jet::TableDef&, const std::vector<jet::Row>&) and the
// streaming CsvWriter.
#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "console.h"
#include "jet/file/durable_file.h"
#include "jet/util/error.h"

namespace {

std::vector<Command>& registry() {
  static std::vector<Command> list;
  return list;
}

void usage(std::ostream& out) {
  out << "usage: quillon-mdb COMMAND ARGS...\n";
  for (const Command& c : commands()) out << "  quillon-mdb " << c.usage << "\n";
}

}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, const char* use,
                                   int (*fn)(const std::vector<std::string>& args)) {
  registry().push_back(Command{name, use, fn});
}

const std::vector<Command>& commands() {
  auto& list = registry();
  std::sort(list.begin(), list.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  return list;
}

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // A file-size limit makes a write fail with its reason rather than end the program midway.
  jet::ignoreFileSizeLimitSignal();
  prepareConsole();
  std::vector<std::string> args = utf8Arguments(argc, argv);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    usage(args.empty() ? std::cerr : std::cout);
    return args.empty() ? 2 : 0;
  }
  const std::string name = args[0];
  args.erase(args.begin());
  for (const Command& c : commands()) {
    if (name != c.name) continue;
    try {
      int status = c.fn(args);
      std::cout.flush();
      return status;
    } catch (const jet::Error& e) {
      std::cout.flush();
      std::cerr << "quillon-mdb: erreur " << e.number() << " : " << e.what() << "\n";
      return 1;
    } catch (const std::exception& e) {
      std::cout.flush();
      std::cerr << "quillon-mdb: " << e.what() << "\n";
      return 1;
    }
  }
  std::cerr << "quillon-mdb: commande inconnue « " << name << " »\n";
  usage(std::cerr);
  return 2;
}
