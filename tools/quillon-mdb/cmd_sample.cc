// sample DIR [--pupils N] and templates DIR: the sample bases (with the files the transfers
// start from) and the template bases.
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "sample_bases.h"
#include "sample_extracts.h"

namespace {

// --pupils defaults to 150 and must be from 0 to 30000; a value stoi cannot read becomes -1, so
// the range check refuses it. A second directory argument clears dir, which leads to the usage
// message. A --pupils with nothing after it is taken as the directory.
int runSample(const std::vector<std::string>& args) {
  std::string dir;
  int pupils = 150;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pupils" && i + 1 < args.size()) {
      try {
        pupils = std::stoi(args[++i]);
      } catch (const std::exception&) {
        pupils = -1;
      }
      if (pupils < 0 || pupils > 30000) {
        std::cerr << "quillon-mdb: --pupils attend un nombre de 0 à 30000\n";
        return 2;
      }
    } else if (dir.empty()) {
      dir = args[i];
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::cerr << "usage: quillon-mdb sample DIR [--pupils N]\n";
    return 2;
  }
  // Both writers use the same directory and pupil count: first the sample bases, then the transfer
  // files.
  sample::writeSamples(dir, pupils);
  sample::writeTransferSamples(dir, pupils);
  return 0;
}

int runTemplates(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: quillon-mdb templates DIR\n";
    return 2;
  }
  sample::writeTemplates(args[0]);
  return 0;
}

CommandRegistrar regSample("sample", "sample DIR [--pupils N]", &runSample);
CommandRegistrar regTemplates("templates", "templates DIR", &runTemplates);

}  // namespace
