#ifndef VORWflCMMExtensionCommand_H
#define VORWflCMMExtensionCommand_H

// "wflcmm extension NAME [--version V] [--locale L] [--path DIR]...
// [--custom DIR] [--json | --xml]": the definition the services give for
// NAME and V, as "key: value" lines in descriptor order, its icons for L and
// its problems; --xml writes the descriptor as its Write makes it. Exit 1 on
// an unknown NAME or an error.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ostream>
#include <string>

#include "VORWflCMMCommand.h"
#include "VORWflCMMExtensionSearch.h"

class VORWflCMMExtensionCommand final : public VORWflCMMCommand
{
public:
  explicit VORWflCMMExtensionCommand(CLI::App& program);

  bool IsChosen() const override { return _command->parsed(); }
  int Run(std::FILE* out, std::ostream& err) const override;

private:
  CLI::App* _command;
  mutable VORWflCMMExtensionSearch _search;
  std::string _name;
  std::string _version;
  std::string _locale;
  bool _json = false;
  bool _xml = false;
};

#endif
