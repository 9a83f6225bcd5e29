#ifndef VORWflCMMCheckCommand_H
#define VORWflCMMCheckCommand_H

// "wflcmm check FILE": on standard output, one line per entry of the read,
// in report order ("PATH: error 0x80004005 REASON", "PATH: warning
// 0x00000001 REASON"); after a read without errors also the lint warnings
// of the model (items the walk never reaches, sequence flows that close a
// cycle, conditional flows without a condition, gateways with one flow in
// and one out); then what the XML layer accepted and repaired, as
// "FILE:LINE:COLUMN: warning 0x00000001 REASON". Exit 1 when any line is
// printed.

#include "VORWflCMMModelCommand.h"

class VORWflCMMCheckCommand final : public VORWflCMMModelCommand
{
public:
  explicit VORWflCMMCheckCommand(CLI::App& program);

  int Run(std::FILE* out, std::ostream& err) const override;

protected:
  int Use(const VORWflCMMModelFile&, std::FILE*, std::ostream&) const override { return 0; }
};

#endif
