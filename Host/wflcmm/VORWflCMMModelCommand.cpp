/*
 * Registers one subcommand and, when run, loads its input and passes the model to the derived
 * class's Use only if the load brought no errors.
 */
#include "VORWflCMMModelCommand.h"

VORWflCMMModelCommand::VORWflCMMModelCommand(CLI::App& program, const char* name, const char* description)
  : _command(program.add_subcommand(name, description))
{
  _command->add_option("FILE", _input, "The model document to read (\"-\": standard input)")->required();
}

int VORWflCMMModelCommand::Run(std::FILE* out, std::ostream& err) const
{
  VORWflCMMModelFile model;
  VORWflCMMLoadModelFile(_input, model);
  if (!model.Parsed())
  {
    err << model.failure << '\n' << std::flush;
    return 1;
  }
  // Printed before Loaded decides, so warnings show on success too.
  for (const VORWflCMMReadReport::Entry& entry : model.entries) err << VORWflCMMEntryLine(entry) << '\n';
  err << std::flush;
  if (!model.Loaded()) return 1;
  return Use(model, out, err);
}
