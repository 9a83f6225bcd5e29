#ifndef VORWflCMMVariableContents_H
#define VORWflCMMVariableContents_H

// The one reader and writer of a variable's contents inside the element of
// its owner (a parameter, a property, later a nested parameter of an
// aggregate), and what parameters and properties hold alike.
//
// Reading, from the owner's element:
//   VORWflCMMOwnerChildren children;
//   VORWflCMMVariableContents::FindChildren(element, children);
//   VORIWflCMMVariable_var variable;
//   hr = VORWflCMMVariableContents::CreateVariable(factory, element, variable);   // by "type", "valuetype"
//   ... set the variable's parent to the owner ...
//   hr = VORWflCMMVariableContents::Read(factory, element, children, name, variable);
//
// Writing, into the owner's element, after the owner's own attributes:
//   hr = VORWflCMMVariableContents::CheckWritable(variable);     // before anything is written
//   hr = VORWflCMMVariableContents::WriteAttributes(element, variable);
//   ... the owner's "Description" ...
//   hr = VORWflCMMVariableContents::WriteChildren(document, element, variable);
//
// Only scalar variables have contents for now: an array or aggregate
// variable answers 0x80004001 to CheckWritable and Read.
//
// A single child is the first direct child with its tag; later ones are
// ignored. "AppData" and "ViewData" are the direct children of that tag.

#include <vector>

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"

// The direct children of an owner's element that its reader looks at.
struct VORWflCMMOwnerChildren
{
  DUNIDOMElement_var displayName;
  DUNIDOMElement_var shortDescription;
  DUNIDOMElement_var longDescription;
  DUNIDOMElement_var description;
  DUNIDOMElement_var limit;
  DUNIDOMElement_var expression;
  DUNIDOMElement_var value;
  std::vector<DUNIDOMElement_var> appData;
  std::vector<DUNIDOMElement_var> viewData;
};

class VORWflCMMVariableContents
{
public:
  VORWflCMMVariableContents() = delete;

  // One walk over the element's children.
  static HRESULT FindChildren(DUNIDOMElement* element, VORWflCMMOwnerChildren& children);
  // The first direct child element named `tag`, or null.
  static DUNIDOMElement_var FirstChild(DUNIDOMElement* element, const DUNUnicodeString& tag);

  // The catalogue's decoding of a "type" text (StringToEnum); an unknown
  // text is reported and read as String.
  static void DecodeDataType(DUNIDOMElement* element, const DUNUnicodeString& text, VORIWflCMMValue::DataType& type);

  // A new variable of the kind the element's "type" and "valuetype" name:
  // Aggregate gives an aggregate variable, valuetype "array" an array
  // variable, anything else a scalar one. The factory's failure is
  // returned; an object that is no variable gives E_NOINTERFACE.
  static HRESULT CreateVariable(VORIWflCMMFactory* factory, DUNIDOMElement* element, VORIWflCMMVariable_var& variable);

  // Reads the contents into `variable`, whose parent is already the owner:
  // the name, "type" and "subtype", the "Limit", "Expression" and "Value"
  // children, then the application and view data. The first failure is
  // returned.
  static HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element, const VORWflCMMOwnerChildren& children,
                      const DUNUnicodeString& name, VORIWflCMMVariable* variable);

  // Reads a "Value" element into a new value whose parent is `variable` (a
  // scalar variable) while it reads, and installs it with the variable's
  // SetValue. A value that is not installed is detached again.
  static HRESULT ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* valueElement, DUNBaseUnknown* variable);

  // S_OK for none or a scalar variable, else 0x80004001.
  static HRESULT CheckWritable(VORIWflCMMVariable* variable);
  // "type" when not String, "subtype" when not empty.
  static HRESULT WriteAttributes(DUNIDOMElement_var& element, VORIWflCMMVariable* variable);
  // The "Limit", "Expression" and "Value" children and the application data.
  static HRESULT WriteChildren(DUNIDOMDocument* document, DUNIDOMElement_var& element, VORIWflCMMVariable* variable);

  // A new element `tag`, filled by the object's parser, then appended.
  static HRESULT WriteChild(DUNIDOMDocument* document, DUNIDOMElement_var& element, const DUNUnicodeString& tag,
                            DUNBaseUnknown* object);
};

// What parameters and properties hold alike: the three labels and the
// variable, with their reading and writing. The owner passes itself.
class VORWflCMMVariableHolder
{
public:
  const VORIWflCMMIString_var& DisplayName() const { return _displayName; }
  const VORIWflCMMIString_var& ShortDescription() const { return _shortDescription; }
  const VORIWflCMMIString_var& LongDescription() const { return _longDescription; }
  const VORIWflCMMVariable_var& Variable() const { return _variable; }

  // Detaches the old variable and attaches the new one (null: none) to
  // `owner`. The attachment's failure is returned, the old variable kept.
  HRESULT Replace(const VORIWflCMMVariable_var& variable, DUNBaseUnknown* owner);

  // Labels of a copy, which the XML form does not carry (already parented to
  // the owner; null clears).
  void TakeLabels(VORIWflCMMIString* displayName, VORIWflCMMIString* shortDescription,
                  VORIWflCMMIString* longDescription)
  {
    _displayName = displayName;
    _shortDescription = shortDescription;
    _longDescription = longDescription;
  }

  // The variable's application-data operations; E_FAIL without a variable.
  HRESULT GetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey, DUNUnicodeString& value) const;
  HRESULT GetAppData(DUNListValVORIWflCMMAppData& list) const;
  HRESULT RemoveAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey) const;
  HRESULT SetAppDataValue(const DUNUnicodeString& key, const DUNUnicodeString& subKey,
                          const DUNUnicodeString& value) const;

  // After the owner's attributes: the labels present, the "Description"
  // text, a new variable of the element's kind with its contents. On
  // failure labels and variable are as before and nothing new stays
  // attached.
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element, DUNBaseUnknown* owner,
               const DUNUnicodeString& name, DUNUnicodeString& description);
  // After the owner's attributes: the variable's attributes, "Description"
  // when not empty, the variable's children.
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element, const DUNUnicodeString& description) const;

private:
  VORIWflCMMIString_var _displayName;
  VORIWflCMMIString_var _shortDescription;
  VORIWflCMMIString_var _longDescription;
  VORIWflCMMVariable_var _variable;
};

#endif
