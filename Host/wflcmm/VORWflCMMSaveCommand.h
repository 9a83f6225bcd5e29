#ifndef VORWflCMMSaveCommand_H
#define VORWflCMMSaveCommand_H

// "wflcmm save FILE [-o OUT]": the model-level round trip. The model read
// from FILE writes itself into a new document (root "wfcmm:Process" with the
// vocabulary's three namespaces, "Workflow" filled by the workflow's Write),
// whose canonical text goes to standard output or replaces OUT safely
// (VORWflCMMXMLUtils::CreateXMLFile; OUT may be FILE). What the model does
// not keep is dropped; saving the output again gives the same bytes.

#include <string>

#include "VORWflCMMModelCommand.h"

class VORWflCMMSaveCommand final : public VORWflCMMModelCommand
{
public:
  explicit VORWflCMMSaveCommand(CLI::App& program);

protected:
  int Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const override;

private:
  CLI::Option* _outputOption = nullptr;
  std::string _output;
};

#endif
