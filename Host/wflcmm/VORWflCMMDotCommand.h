#ifndef VORWflCMMDotCommand_H
#define VORWflCMMDotCommand_H

// "wflcmm dot FILE": the model as a Graphviz graph on standard output. Nodes
// n1, n2, ... in pre-order of the containers, labelled by name (else id);
// gateways diamonds, run-subflow steps with a double border, activities
// rounded boxes, other items ellipses; a process step is a cluster holding
// an invisible point node, its children and its flows. Flows are labelled
// with their mode (when not "Always") and condition; lhead and ltail attach
// a flow to a process step's cluster when the other end lies outside it.

#include "VORWflCMMModelCommand.h"

class VORWflCMMDotCommand final : public VORWflCMMModelCommand
{
public:
  explicit VORWflCMMDotCommand(CLI::App& program);

protected:
  int Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const override;
};

#endif
