#ifndef VORWflCMMReadReport_H
#define VORWflCMMReadReport_H

// What a Read met on its way: a scope object around a Read. While it lives,
// readers on its thread add entries (element path, code, fixed English
// reason) to the innermost scope; without one nothing is recorded and the
// readers pay one thread-local load.
//
//   VORWflCMMReadReport report;
//   hr = workflow->Read(factory, element);
//   for (const auto& entry : report.GetEntries()) ...
//
// Negative codes are errors; 1 marks what was tolerated. A failure is
// reported once, where it arises: a reader that gets a failure from a part
// it asked to read, with no entry added since it asked, adds "could not be
// read" at that part:
//
//   const size_t mark = VORWflCMMReadReport::Mark();
//   hr = child->Read(factory, childElement);
//   if (FAILED(hr)) VORWflCMMReadReport::AddIfNoneSince(mark, childElement, hr);

#include <cstddef>
#include <vector>

#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"

class VORWflCMMReadReport
{
public:
  struct Entry
  {
    DUNUnicodeString path;  // GetElementPath of the element
    HRESULT code;
    DUNUnicodeString reason;
  };

  VORWflCMMReadReport();
  ~VORWflCMMReadReport();
  VORWflCMMReadReport(const VORWflCMMReadReport&) = delete;
  VORWflCMMReadReport& operator=(const VORWflCMMReadReport&) = delete;

  const std::vector<Entry>& GetEntries() const { return _entries; }
  bool HasErrors() const;

  // ---- for readers ----------------------------------------------------------
  // Whether a scope is active on this thread.
  static bool Active();
  // Adds an entry to the innermost scope; nothing without one.
  static void Add(DUNIDOMNode* element, HRESULT code, const char* reason);
  // The same for a problem outside any document (a folder, a file), with
  // its location as text.
  static void AddLocated(const DUNUnicodeString& location, HRESULT code, const char* reason);
  // The number of entries of the innermost scope (0 without one).
  static size_t Mark();
  // Adds (element, code, "could not be read") when the innermost scope got
  // no entry since `mark`.
  static void AddIfNoneSince(size_t mark, DUNIDOMNode* element, HRESULT code);

  // "/" and the tags from the root down, each with "[k]" (1-based among its
  // same-tag siblings) when there are several: /wfcmm:Process/Workflow/Children/FlowItem[3].
  static DUNUnicodeString GetElementPath(DUNIDOMNode* element);

private:
  std::vector<Entry> _entries;
  VORWflCMMReadReport* _outer;
};

#endif
