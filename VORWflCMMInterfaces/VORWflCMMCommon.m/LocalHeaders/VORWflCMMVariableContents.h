#ifndef VORWflCMMVariableContents_H
#define VORWflCMMVariableContents_H

// The one reader and writer of a variable's contents inside the element of
// its owner (a parameter, a property, later a nested parameter of an
// aggregate), and what parameters and properties hold alike.
//
// Reading, from the owner's element (a nested "Parameter" of an aggregate
// is read the same way, into a member of the aggregate):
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
// A single child is the first direct child with its tag; later ones are
// ignored. Lists ("Expression" and "Value" of an array, "Parameter" of an
// aggregate, "AppData", "ViewData") are the direct children of that tag, so
// what a nested element holds is read once, by its own level.
//
// An array's values keep their index texts as written; the dimension text
// grows to cover the indices that parse (each part at most 2147483646): as
// many dimensions as the longer of the declared text and the longest index,
// each as large as its declared size (missing: 0) and the largest index
// plus one. A declared text that does not parse is kept as it is, and so is
// one that already covers every index.
//
// An aggregate's members are nested "Parameter" elements: "id" empty,
// "name", "mode" when not 3, then the member's own contents. Each aggregate
// read or written opens a level of the model-wide nesting count.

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
  std::vector<DUNIDOMElement_var> expressions;
  std::vector<DUNIDOMElement_var> values;
  std::vector<DUNIDOMElement_var> parameters;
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
  // Every direct child element named `tag`, in document order.
  static HRESULT Children(DUNIDOMElement* element, const DUNUnicodeString& tag,
                          std::vector<DUNIDOMElement_var>& children);

  // The catalogue's decoding of a "type" text (StringToEnum); an unknown
  // text is reported and read as String.
  static void DecodeDataType(DUNIDOMElement* element, const DUNUnicodeString& text, VORIWflCMMValue::DataType& type);

  // A new variable of the kind the element's "type" and "valuetype" name:
  // Aggregate gives an aggregate variable, valuetype "array" an array
  // variable, anything else a scalar one. The factory's failure is
  // returned; an object that is no variable gives E_NOINTERFACE.
  static HRESULT CreateVariable(VORIWflCMMFactory* factory, DUNIDOMElement* element, VORIWflCMMVariable_var& variable);

  // Reads the contents into `variable`, whose parent is already the owner:
  // the name, the attributes and children of its kind, then the
  // application and view data. The first failure is returned.
  static HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element, const VORWflCMMOwnerChildren& children,
                      const DUNUnicodeString& name, VORIWflCMMVariable* variable);

  // Reads a "Value" element into a new value whose parent is `variable` (a
  // scalar variable) while it reads, and installs it with the variable's
  // SetValue. A value that is not installed is detached again.
  static HRESULT ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* valueElement, DUNBaseUnknown* variable);

  // Reads each "Value" element into a new value of the kind the element
  // and the array's data type ask for, parented to `array` while it reads,
  // and appends it to `values`. On failure the values made are detached
  // again and the failure is returned.
  static HRESULT ReadArrayValues(VORIWflCMMFactory* factory, const std::vector<DUNIDOMElement_var>& elements,
                                 DUNBaseUnknown* array, VORIWflCMMValue::DataType type, DUNListValVORIWflCMMValue& values);
  // Sets the parent of each value to null.
  static void DetachValues(const DUNListValVORIWflCMMValue& values, DUNBaseUnknown* array);
  // The dimension text that covers the values' indices (see above); false
  // when `declared` stays.
  static bool AdjustDimensions(const DUNUnicodeString& declared, const DUNListValVORIWflCMMValue& values,
                               DUNUnicodeString& adjusted);
  // One "Value" child per value, in list order.
  static HRESULT WriteArrayValues(DUNIDOMDocument* document, DUNIDOMElement_var& element,
                                  const DUNListValVORIWflCMMValue& values);

  // S_OK for none or a variable of the three kinds, else E_NOINTERFACE.
  static HRESULT CheckWritable(VORIWflCMMVariable* variable);
  // Scalar: "type" when not String, "subtype" when not empty. Array: the
  // same, "arraydim" when not empty, "sizable" = "false" when not sizable,
  // "valuetype". Aggregate: "type" = Aggregate.
  static HRESULT WriteAttributes(DUNIDOMElement_var& element, VORIWflCMMVariable* variable);
  // The "Limit", "Expression" and "Value" children, the application data,
  // and an aggregate's members.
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
