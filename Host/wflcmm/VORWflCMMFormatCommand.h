#ifndef VORWflCMMFormatCommand_H
#define VORWflCMMFormatCommand_H

// "wflcmm format FILE [-o OUT]": the canonical text of a model document on
// standard output (VORWflCMMXMLUtils::WriteXMLText, written as it is made),
// or written to OUT through VORWflCMMXMLUtils::CreateXMLFile, which replaces
// OUT only once the new text is completely written; OUT may be FILE itself.
// FILE "-" reads standard input (as UTF-8). Any well-formed XML document is
// accepted: formatting does not interpret the model.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ostream>
#include <string>

#include "VORWflCMMCommand.h"

class VORWflCMMFormatCommand final : public VORWflCMMCommand
{
public:
  // Adds the command to the program.
  explicit VORWflCMMFormatCommand(CLI::App& program);

  bool IsChosen() const override { return _command->parsed(); }

  // 0 on success; 1 after a one-line message on `err`.
  int Run(std::FILE* out, std::ostream& err) const override;

private:
  CLI::App* _command;
  CLI::Option* _outputOption = nullptr;
  std::string _input;
  std::string _output;
};

#endif
