// Arbitrary bytes read as the command line reads a model file: parse; the
// root if tagged "Workflow", else the root's first "Workflow" child; its
// "domain" picks the class; Read with the host factory under a read report.
// A model that reads must write itself, read back into a fresh workflow,
// write the same text again, and walk to an end visiting each item at most
// once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "../bench/generator/VORBenchModelLoad.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMTraverseBase.h"

namespace
{
// A broken promise is a finding: stop so that the fuzzer keeps the input.
void Require(bool condition)
{
  if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  VORIWflCMMWorkflow_var workflow;
  HRESULT hr;
  {
    VORWflCMMReadReport report;
    hr = VORBenchLoadModel(text, workflow);
    // A failure is reported where it arises.
    if (FAILED(hr) && workflow) Require(report.HasErrors());
  }
  if (FAILED(hr)) return 0;

  HRESULT written = E_FAIL;
  const std::string saved = VORBenchSaveModel(workflow, written);
  Require(written == S_OK);

  VORIWflCMMWorkflow_var again;
  {
    VORWflCMMReadReport report;
    Require(SUCCEEDED(VORBenchLoadModel(saved, again)));
  }
  HRESULT rewritten = E_FAIL;
  Require(VORBenchSaveModel(again, rewritten) == saved);
  Require(rewritten == S_OK);

  VORWflCMMTraverseBase walker;
  DUNListValVORIWflCMMFlowItem visited;
  walker.TraverseWorkFlow(workflow, &visited);
  std::unordered_set<const DUNBaseUnknown*> seen;
  for (const VORIWflCMMFlowItem_var& item : visited) Require(seen.insert(item->GetImpl(0)).second);
  return 0;
}
