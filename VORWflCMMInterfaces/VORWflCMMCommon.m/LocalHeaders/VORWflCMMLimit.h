#ifndef VORWflCMMLimit_H
#define VORWflCMMLimit_H

// The limit of a scalar or array variable: a choice (one allowed entry per
// line) or a range ("LB <number> Y|N" and/or "UB <number> Y|N", Y meaning
// inclusive). The limit is kept as text; Prepare parses it once for one data
// type (0 text, 2 integer, 3 real) and every check needs a prepared limit.
// Any change of type or text, and every Read, drops the preparation.
//
// The object itself is the limit (VORIWflCMMLimit); VORIWflCMMParser is
// served by an adapter. The owner creates the "Limit" element; the limit
// fills its "type" attribute and its text. Edits go through the library's
// edit sequence, fire VORWflCMMLimitChangeEvent (kind 1 type, kind 2 text)
// and do not consult the process lock.

#include <memory>

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"

class VORWflCMMLimit : public VORIWflCMMLimit, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  VORWflCMMLimit();
  ~VORWflCMMLimit() override;

  // ---- VORIWflCMMLimit ----
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  // No lock check, no event.
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetLimitType(VORIWflCMMLimit::LimitType& type) override;
  // Fires kind 1 also when the type is unchanged.
  HRESULT SetLimitType(VORIWflCMMLimit::LimitType type) override;
  // S_FALSE when empty.
  HRESULT GetLimitString(DUNUnicodeString& text) override;
  // An identical text changes nothing and answers what GetLimitString does.
  HRESULT SetLimitString(const DUNUnicodeString& text) override;
  // S_OK, or E_FAIL (unprepared) for an empty text, a type other than 0, 2
  // and 3, or a text that does not parse for the type. Preparing again for
  // the same type is free.
  HRESULT Prepare(VORIWflCMMValue::DataType type) override;
  // S_OK inside, S_FALSE outside, E_FAIL unprepared or unable to judge.
  HRESULT IsInLimit(const DUNUnicodeString& value) override;
  HRESULT IsInLimit(double value) override;
  HRESULT IsInLimit(int value) override;
  // A value that IsInLimit accepts: the middle entry of a choice; for a
  // range the integer nearest its centre ("%d", type 2) or the centre
  // itself (type 3; "%g" when that reads back inside, else "%.17g"). E_FAIL
  // when unprepared, for a text range, or when the range holds no
  // representable value.
  HRESULT GetValidValue(DUNUnicodeString& value) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  // Back to the unprepared state.
  void ResetPrepared();
  // Parsers of Prepare; true on success, the fields filled.
  bool PrepareRange(VORIWflCMMValue::DataType type);
  bool PrepareChoice(VORIWflCMMValue::DataType type);
  // The numeric checks of a prepared limit.
  HRESULT CheckReal(double value) const;
  // Whether v lies inside the prepared range.
  bool InRange(double value) const;
  // The data type text of an owning scalar or array variable is "Integer" or "Real".
  bool OwnerIsNumeric();

  VORWflCMMParentLink _parent;
  VORIWflCMMLimit::LimitType _limitType = VORIWflCMMLimit::LimitChoice;
  DUNUnicodeString _limitString;
  bool _prepared = false;
  DUNListValDUNUnicodeString _entries;
  VORIWflCMMValue::DataType _preparedType = VORIWflCMMValue::DataTypeUnknown;
  bool _hasLower = false;
  bool _hasUpper = false;
  bool _lowerInclusive = false;
  bool _upperInclusive = false;
  double _lower;
  double _upper;
  // One number per entry, for a choice prepared for type 2 or 3.
  std::unique_ptr<double[]> _numbers;
};

#endif
