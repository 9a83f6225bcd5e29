#ifndef VORWflCMMWalkCommand_H
#define VORWflCMMWalkCommand_H

// "wflcmm walk FILE": one line per object the traversal visits, in its
// order, indented by two spaces per level (the workflow at 0): the kind, the
// id and the name in double quotes (", \ escaped, control characters \xNN):
//   process ProcessStep2 "Prepare"

#include "VORWflCMMModelCommand.h"

class VORWflCMMWalkCommand final : public VORWflCMMModelCommand
{
public:
  explicit VORWflCMMWalkCommand(CLI::App& program);

protected:
  int Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const override;
};

#endif
