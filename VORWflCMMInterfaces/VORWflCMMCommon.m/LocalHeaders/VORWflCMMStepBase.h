#ifndef VORWflCMMStepBase_H
#define VORWflCMMStepBase_H

// The base of the three step classes: identity (id, name, description), the
// step type, the step configuration (an extension configuration), the
// execution configuration (a property set) and free-form attributes, with
// the VORIWflCMMEditObject and VORIWflCMMEditStep operations for all three
// (served through adapters forwarding to these members).
//
// Step operations do not trace. Setters but Initialize check the process
// lock and fire VORWflCMMStepChangeEvent (kinds 1 name, 2 description, 3 step
// configuration, 4 execution configuration); the attribute editors fire no
// event but tell the activity that owns the step's workflow (SetModified).
// Initialize reports the id change to the containers' indexes and the workflow.
//
// Keys of free-form attributes are XML names not beginning with "xmlns"; a
// key among the class's own attribute names is kept but never written.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditFlowItem.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMEditStep.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMStep.h"
#include "VORWflCMMFlowItemBase.h"

class VORWflCMMStepBase : public VORWflCMMFlowItemBase
{
public:
  ~VORWflCMMStepBase() override = default;

  // ---- VORIWflCMMEditObject ----
  HRESULT GetId(DUNUnicodeString& id);
  // Stores the id as it is (also empty); no lock check, no event.
  HRESULT Initialize(const DUNUnicodeString& id) override;
  HRESULT GetName(DUNUnicodeString& name);
  HRESULT SetName(const DUNUnicodeString& name);
  HRESULT GetDescription(DUNUnicodeString& description);
  HRESULT SetDescription(const DUNUnicodeString& description);
  // Every change of it is reported (Initialize, Read).
  const DUNUnicodeString* IdText() const override { return &_id; }

  // ---- VORIWflCMMEditStep ----
  HRESULT GetStepType(unsigned int& type);
  // S_FALSE when none.
  HRESULT GetStepConfig(VORIWflCMMExtensionConfig_var& config);
  // Null clears. The replaced configuration keeps its parent.
  HRESULT SetStepConfig(VORIWflCMMExtensionConfig_var& config);
  HRESULT GetExecutionConfig(VORIWflCMMPropertySet_var& config);
  HRESULT SetExecutionConfig(VORIWflCMMPropertySet_var& config);
  // Lock check; E_INVALIDARG for a key that is no XML name or begins with
  // "xmlns"; replaces or appends. The lock check's code.
  HRESULT SetAttribute(const DUNUnicodeString& key, const DUNUnicodeString& value);
  // E_FAIL for an absent key.
  HRESULT GetAttribute(const DUNUnicodeString& key, DUNUnicodeString& value);
  HRESULT RemoveAttribute(const DUNUnicodeString& key);

protected:
  // The creating class gives its type (an object being built stands in no
  // process, so there is no lock to ask).
  explicit VORWflCMMStepBase(unsigned int type) : _stepType(type) {}

  // Lock check, then stores the type; the creating class calls it once.
  HRESULT SetStepType(unsigned int type);

  // Creates an extension configuration with the factory and reads it from
  // `element`; `config` holds the new object, also when the read fails.
  virtual HRESULT ReadStepConfig(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                 VORIWflCMMExtensionConfig_var& config);
  // "StepConfig" holding the configuration; S_FALSE without one.
  virtual HRESULT WriteStepConfig(DUNIDOMDocument* document, DUNIDOMElement* element);
  // "ExecutionConfig" holding the property set; S_FALSE without one.
  HRESULT WriteExecutionConfig(DUNIDOMDocument* document, DUNIDOMElement* element);

  // What the step classes share of their XML.
  // "id", "name", "description" (each also when empty), then "xsi:type".
  HRESULT WriteIdentity(DUNIDOMElement* element, const DUNUnicodeString& type);
  // The free-form attributes, but for keys in `own` and empty values.
  HRESULT WriteAttributes(DUNIDOMElement* element, const DUNListValDUNUnicodeString& own);
  // "id" (Initialize), "name" (SetName), "description" (SetDescription).
  HRESULT ReadIdentity(DUNIDOMElement* element);
  // Every attribute but those in `own` becomes a free-form attribute.
  HRESULT ReadAttributes(DUNIDOMElement* element, const DUNListValDUNUnicodeString& own);
  // "StepConfig" and "ExecutionConfig" when present; failures are reported.
  HRESULT ReadConfigs(VORIWflCMMFactory* factory, DUNIDOMElement* element, bool execution);

  // The attribute names every step owns: id, name, description, xsi:type.
  static const DUNListValDUNUnicodeString& OwnAttributeNames();

private:
  int FindKey(const DUNUnicodeString& key) const;
  void TellActivity();

  DUNUnicodeString _id;
  DUNUnicodeString _name;
  DUNUnicodeString _description;
  unsigned int _stepType = 0;
  VORIWflCMMExtensionConfig_var _stepConfig;
  VORIWflCMMPropertySet_var _executionConfig;
  DUNListValDUNUnicodeString _keys;
  DUNListValDUNUnicodeString _values;
};

#endif
