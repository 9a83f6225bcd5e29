#ifndef VORWflCMMExtensionsCommand_H
#define VORWflCMMExtensionsCommand_H

// "wflcmm extensions [--path DIR]... [--custom DIR] [--kind K] [--json]":
// every library in search order with its problems, then each of its
// extension folders in directory order with its implementations and
// problems; exit 1 when an error is listed.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ostream>
#include <string>

#include "VORWflCMMCommand.h"
#include "VORWflCMMExtensionSearch.h"

class VORWflCMMExtensionsCommand final : public VORWflCMMCommand
{
public:
  explicit VORWflCMMExtensionsCommand(CLI::App& program);

  bool IsChosen() const override { return _command->parsed(); }
  int Run(std::FILE* out, std::ostream& err) const override;

private:
  CLI::App* _command;
  mutable VORWflCMMExtensionSearch _search;
  std::string _kind;
  bool _json = false;
};

#endif
