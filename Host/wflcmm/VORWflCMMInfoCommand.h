#ifndef VORWflCMMInfoCommand_H
#define VORWflCMMInfoCommand_H

// "wflcmm info FILE": "key: value" lines about a model file: file, bytes,
// elements, workflow, domain, the flow items by kind, sequence flows,
// containers, deepest nesting (0 flat), largest container and the
// registered items the walk does not reach.

#include "VORWflCMMModelCommand.h"

class VORWflCMMInfoCommand final : public VORWflCMMModelCommand
{
public:
  explicit VORWflCMMInfoCommand(CLI::App& program);

protected:
  int Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const override;
};

#endif
