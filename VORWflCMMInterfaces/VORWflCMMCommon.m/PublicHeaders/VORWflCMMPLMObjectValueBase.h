#ifndef VORWflCMMPLMObjectValueBase_H
#define VORWflCMMPLMObjectValueBase_H

// A value that refers to an object of a product-data repository, for
// classes of other libraries to derive from. It keeps the object's text
// form; the object itself, and the value's XML content, are the derived
// class's: ReadValue, WriteValue, SetPLMObject and GetPLMObject.
//
// The typed getters and setters (boolean, real, integer) answer E_FAIL.
// The text setter: the same text changes nothing (S_OK); else lock check,
// store, value change event kind 4 with the texts before and after.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORWflCMMValueBase.h"

class VORWflCMMPLMObjectValueBase : public VORWflCMMValueBase
{
public:
  ~VORWflCMMPLMObjectValueBase() override;

  // The text form; S_OK, also when empty.
  HRESULT GetValue(DUNUnicodeString& value) override;
  HRESULT GetValue(boolean& value) override;
  HRESULT GetValue(double& value) override;
  HRESULT GetValue(int& value) override;
  HRESULT SetValue(const DUNUnicodeString& value) override;
  HRESULT SetValue(const boolean& value) override;
  HRESULT SetValue(double value) override;
  HRESULT SetValue(int value) override;
  HRESULT SetValue(bool value) = delete;

  // The derived class's SetPLMObject, with the same arguments.
  HRESULT SetValue(const DUNBaseUnknown_var& object, boolean flag, const DUNUnicodeString& text);
  // The derived class's GetPLMObject.
  HRESULT GetValue(DUNBaseUnknown_var& object);

protected:
  VORWflCMMPLMObjectValueBase() = default;

  virtual HRESULT SetPLMObject(const DUNBaseUnknown_var& object, boolean flag, const DUNUnicodeString& text) = 0;
  virtual HRESULT GetPLMObject(DUNBaseUnknown_var& object) = 0;

private:
  DUNUnicodeString _usPLMText;
};

#endif
