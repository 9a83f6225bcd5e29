#ifndef VORWflCMMModelCommand_H
#define VORWflCMMModelCommand_H

// A command that reads one model file as a host does (VORWflCMMModelFile)
// and then works on the model: "check", "walk", "dot", "info", "save". The
// reader's entries go to standard error as "PATH: error 0x... REASON"; after
// an error the command does nothing else and exits 1, warnings alone let it
// go on.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ostream>
#include <string>

#include "VORWflCMMCommand.h"
#include "VORWflCMMModelFile.h"

class VORWflCMMModelCommand : public VORWflCMMCommand
{
public:
  VORWflCMMModelCommand(CLI::App& program, const char* name, const char* description);

  bool IsChosen() const override { return _command->parsed(); }
  int Run(std::FILE* out, std::ostream& err) const override;

protected:
  // The command's work on a model read without errors: 0, or 1 after
  // messages on `err`.
  virtual int Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const = 0;

  CLI::App* _command;
  std::string _input;
};

#endif
