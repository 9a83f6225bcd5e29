#ifndef VORWflCMMArrayValueAsVariable_H
#define VORWflCMMArrayValueAsVariable_H

// One element of an array seen as a scalar variable: a light view, made on
// demand by the factory's CreateArrayValueAsVariable, holding only a weak
// reference to the element's value. It reads through to the value and to
// the array that owns it; the per-element application data (SetAppDataValue,
// RemoveAppDataValue included) goes to the array with the element's index.
// Every other setter refuses: the user is told through the host's
// user-interface services (catalogue "VORWflCMMArrayValueAsVariable", keys
// "SetErrorTitle" and "SetErrorMsg", the field as parameter) and the answer
// is E_NOTIMPL.
//
// Once the value is gone GetParent answers null and S_OK and the other
// getters E_FAIL; so do the getters that need the array when the value's
// owner is not an array.
//
// The object itself is its VORIWflCMMVariable; VORIWflCMMScalarVariable is
// served by an adapter. No creation by name.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNWeakRef.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"

class VORWflCMMArrayValueAsVariable : public VORIWflCMMVariable
{
  DUNDeclareClass
public:
  explicit VORWflCMMArrayValueAsVariable(VORIWflCMMValue* value);
  ~VORWflCMMArrayValueAsVariable() override;

  // ---- VORIWflCMMVariable ----
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  // The array's name (or its parameter's) followed by the index: x[1].
  HRESULT GetName(DUNUnicodeString& name) override;
  HRESULT SetName(const DUNUnicodeString& name) override;
  // S_FALSE: an element has no tag.
  HRESULT GetTag(DUNUnicodeString& tag) override;
  HRESULT SetTag(const DUNUnicodeString& tag) override;
  HRESULT GetMode(VORIWflCMMParameter::Mode& mode) override;
  HRESULT SetMode(const VORIWflCMMParameter::Mode& mode) override;
  HRESULT GetFormulation(VORIWflCMMVariableFormulation_var& formulation) override;
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          DUNUnicodeString& value) override;
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& appData) override;
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          const DUNUnicodeString& value) override;
  HRESULT SetAppData(const DUNListValVORIWflCMMAppData& appData) override;
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) override;

  // ---- VORIWflCMMScalarVariable (through the adapter) ----
  HRESULT GetDataType(VORIWflCMMValue::DataType& type);
  HRESULT GetDataType(DUNUnicodeString& type);
  HRESULT SetDataType(const VORIWflCMMValue::DataType& type);
  HRESULT SetDataType(const DUNUnicodeString& type);
  HRESULT GetSubType(DUNUnicodeString& subType);
  HRESULT SetSubType(const DUNUnicodeString& subType);
  // The element value's own units.
  HRESULT GetUnits(DUNUnicodeString& units);
  HRESULT SetUnits(const DUNUnicodeString& units);
  HRESULT GetLimit(VORIWflCMMLimit_var& limit);
  HRESULT SetLimit(VORIWflCMMLimit_var& limit);
  // The array's first expression for the element's index (ignoring case).
  HRESULT GetExpression(VORIWflCMMExpression_var& expression);
  HRESULT SetExpression(VORIWflCMMExpression_var& expression);
  // The element value itself.
  HRESULT GetValue(VORIWflCMMValue_var& value);
  HRESULT SetValue(VORIWflCMMValue_var& value);

private:
  // The value, the array owning it and the value's index; E_FAIL when the
  // value is gone or (with `needArray`) its owner is no array.
  HRESULT Element(VORIWflCMMValue_var& value, VORIWflCMMArrayVariable_var& array, DUNUnicodeString& index,
                  bool needArray = true) const;
  // Tells the user that `field` cannot be set here; E_NOTIMPL.
  static HRESULT Refuse(const char* field);

  DUNWeakVar<VORIWflCMMValue> _value;
};

#endif
