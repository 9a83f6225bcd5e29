// The error handler behind DUNXMLCreateErrorHandler: it writes what a parse
// tells it into the caller's report.

#include <new>

#include "DUNGuard.h"
#include "DUNMetaClass.h"
#include "DUNXMLService.h"

namespace
{
// Keeps no results of its own: the callbacks write straight into the report given at creation,
// where an error replaces the one before it and repairs pile up in the order told.
class DUNXMLErrorCollector final : public DUNIXMLErrorHandler
{
  DUNDeclareClass
public:
  explicit DUNXMLErrorCollector(DUNXMLParseReport& report) : _report(report) {}

  HRESULT ReportError(int line, int column, const DUNUnicodeString& reason) override
  {
    return DUNGuarded([&] {
      // Set before the problem is built, so the failure stays on record even if copying the reason
      // throws.
      _report.failed = true;
      _report.error = DUNXMLProblem{line, column, reason.str()};
      return S_OK;
    });
  }
  HRESULT ReportRepair(int line, int column, const DUNUnicodeString& reason) override
  {
    return DUNGuarded([&] {
      _report.repairs.push_back(DUNXMLProblem{line, column, reason.str()});
      return S_OK;
    });
  }
  HRESULT WantsRepairs(boolean& wants) const override
  {
    // Read afresh on each call; ReportRepair itself does not check it.
    wants = _report.wantRepairs ? 1 : 0;
    return S_OK;
  }

private:
  // Not owned: the report must outlive every reference to the handler.
  DUNXMLParseReport& _report;
};
}  // namespace

DUNImplementClass(DUNXMLErrorCollector, 1, DUNIXMLErrorHandler::MetaObject(), "DUNNull")

HRESULT DUNXMLCreateErrorHandler(DUNXMLParseReport& report, DUNIXMLErrorHandler_var& handler)
{
  handler = DUNIXMLErrorHandler_var::Adopt(new (std::nothrow) DUNXMLErrorCollector(report));
  return handler ? S_OK : E_OUTOFMEMORY;
}
