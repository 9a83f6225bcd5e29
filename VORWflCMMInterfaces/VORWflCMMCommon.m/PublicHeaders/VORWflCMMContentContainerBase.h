#ifndef VORWflCMMContentContainerBase_H
#define VORWflCMMContentContainerBase_H

// A content item holding others, for other libraries to derive from: the
// derived class fills _children and gives LoadChildren and the editing and
// look-up slots (AddChild to FindChild).
//
// FindChildren appends the children whose name, or else whose attribute
// "PLM_ExternalID", fits a case-insensitive wildcard pattern ("*" the only
// wildcard; no "*": a prefix test; no anchoring at the end), descending in
// pre-order when `recursive` is 1. It never enters a container already on
// the search path, and each container it enters takes a level of the
// model-wide nesting count: beyond it the outermost call answers 0x80004005
// with `found` as it was. Otherwise 0 when `found` is not empty at the end,
// else 0x80004005.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMContent.h"
#include "VORIWflCMMContentContainer.h"

class VORWflCMMContentContainerBase : public VORIWflCMMContentContainer
{
public:
  ~VORWflCMMContentContainerBase() override;

  // A copy of the children; 0.
  HRESULT GetChildren(DUNListValVORIWflCMMContent& children) override;
  HRESULT FindChildren(const DUNUnicodeString& pattern, DUNListValVORIWflCMMContent& found, boolean recursive) override;

protected:
  VORWflCMMContentContainerBase() = default;

  DUNListValVORIWflCMMContent _children;

private:
  static bool IsSelectableInSearch(const DUNUnicodeString& name, const DUNUnicodeString& pattern);
  void Search(const DUNUnicodeString& pattern, DUNListValVORIWflCMMContent& found, boolean recursive);
};

#endif
