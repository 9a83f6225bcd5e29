/*
 * Keeps the state steps have in common: id, name, description, type, two configuration objects and
 * free-form attributes, along with the helpers that read and write them as XML. Name, description
 * and configurations change through VORWflCMMEdit, which is given the old and new values for a
 * change event. The free-form attributes instead check the process lock themselves and mark the
 * owning activity as modified. They live in two parallel lists, _keys and _values, which must stay
 * equally long. The read helpers go through the setters where there is one, so loading takes the
 * same path as editing.
 */
#include "VORWflCMMStepBase.h"

#include "VORIWflCMMActivity.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMStepChangeEvent.h"
#include "VORWflCMMWorkflow.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
using Event = VORWflCMMStepChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// Setting bit 0x20 folds ASCII capitals to small letters, so 'A' (0x41) is tested as 'a' (0x61).
// Bytes from 0x80 up are accepted without looking at the character they belong to.
bool IsNameStart(unsigned char c) { return c >= 0x80 || c == '_' || c == ':' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// An XML name the document may carry as a plain attribute.
bool IsAttributeKey(const DUNUnicodeString& key)
{
  const std::string& s = key.str();
  if (s.empty() || !IsNameStart(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  // Rules out namespace declarations such as xmlns and xmlns:a. Only the first five characters are
  // compared, so any other key that begins this way is refused as well.
  return s.compare(0, 5, "xmlns") != 0;
}

// Creates `tag`, appends it to `element` and lets `object` write into it.
HRESULT WriteChild(DUNIDOMDocument* document, DUNIDOMElement* element, const DUNUnicodeString& tag,
                   DUNBaseUnknown* object)
{
  if (!document || !element) return E_INVALIDARG;
  DUNIDOMElement_var child;
  HRESULT hr = document->CreateElement(tag, child);
  if (FAILED(hr)) return hr;
  if (!child) return E_FAIL;
  hr = element->AppendChild(child);
  if (FAILED(hr)) return hr;
  VORIWflCMMParser_var parser = object;
  if (!parser) return E_NOINTERFACE;
  return parser->Write(document, child);
}
}  // namespace

// The list is built on the first call and never deleted, so the reference stays valid even while
// static objects are destroyed at exit. It names the four attributes that WriteIdentity writes; a
// name added there belongs here too.
const DUNListValDUNUnicodeString& VORWflCMMStepBase::OwnAttributeNames()
{
  static const DUNListValDUNUnicodeString* const names = [] {
    auto* list = new DUNListValDUNUnicodeString();
    list->Append(VORWflCMMXMLDefs::ATTRNAME_ID);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_NAME);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION);
    list->Append(VORWflCMMXMLDefs::ATTRNAME_XSITYPE);
    return list;
  }();
  return *names;
}

// ---- identity ----------------------------------------------------------------------

HRESULT VORWflCMMStepBase::GetId(DUNUnicodeString& id)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    id = _id;
    return S_OK;
  });
}

// Unlike SetName, this makes no lock check of its own and records no change event. The index and
// the workflow are told only after _id has changed, so a lookup they trigger finds the new id.
HRESULT VORWflCMMStepBase::Initialize(const DUNUnicodeString& id)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    _id = id;
    VORWflCMMFlowIndex::NoteIdChange();
    VORWflCMMWorkflow::FlowItemIdChanged(this);
    return S_OK;
  });
}

HRESULT VORWflCMMStepBase::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    name = _name;
    return S_OK;
  });
}

HRESULT VORWflCMMStepBase::SetName(const DUNUnicodeString& name)
{
  return VORWflCMMEdit<Event>(nullptr, this, Event::KindName, VORWflCMMLock::Check, [&](States& s) -> HRESULT {
    // Recorded before the assignment, because _name no longer holds the old value afterwards. The
    // other edits in this class keep the same order.
    s.Record(&State::name, _name, name);
    _name = name;
    return S_OK;
  });
}

HRESULT VORWflCMMStepBase::GetDescription(DUNUnicodeString& description)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    description = _description;
    return S_OK;
  });
}

HRESULT VORWflCMMStepBase::SetDescription(const DUNUnicodeString& description)
{
  return VORWflCMMEdit<Event>(nullptr, this, Event::KindDescription, VORWflCMMLock::Check,
                              [&](States& s) -> HRESULT {
                                s.Record(&State::description, _description, description);
                                _description = description;
                                return S_OK;
                              });
}

// ---- step ----------------------------------------------------------------------------

HRESULT VORWflCMMStepBase::GetStepType(unsigned int& type)
{
  type = _stepType;
  return S_OK;
}

// The type changes outside VORWflCMMEdit, so no change event is recorded here. The result of the
// lock check is returned as it is, which lets a success code other than S_OK reach the caller.
HRESULT VORWflCMMStepBase::SetStepType(unsigned int type)
{
  const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
  if (FAILED(allowed)) return allowed;
  _stepType = type;
  return allowed;
}

HRESULT VORWflCMMStepBase::GetStepConfig(VORIWflCMMExtensionConfig_var& config)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT { return VORWflCMMCopyOut(config, _stepConfig); });
}

HRESULT VORWflCMMStepBase::SetStepConfig(VORIWflCMMExtensionConfig_var& config)
{
  return VORWflCMMEdit<Event>(nullptr, this, Event::KindStepConfig, VORWflCMMLock::Check, [&](States& s) -> HRESULT {
    s.Record(&State::stepConfig, _stepConfig, config);
    _stepConfig = config;
    // Null is a valid argument and clears the configuration; any other object gets this step as
    // its parent.
    if (_stepConfig)
    {
      DUNBaseUnknown_var self = GetImpl(0);
      _stepConfig->SetParent(self);
    }
    return S_OK;
  });
}

HRESULT VORWflCMMStepBase::GetExecutionConfig(VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT { return VORWflCMMCopyOut(config, _executionConfig); });
}

HRESULT VORWflCMMStepBase::SetExecutionConfig(VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMEdit<Event>(nullptr, this, Event::KindExecutionConfig, VORWflCMMLock::Check,
                              [&](States& s) -> HRESULT {
                                s.Record(&State::executionConfig, _executionConfig, config);
                                _executionConfig = config;
                                if (_executionConfig)
                                {
                                  DUNBaseUnknown_var self = GetImpl(0);
                                  _executionConfig->SetParent(self);
                                }
                                return S_OK;
                              });
}

// ---- free-form attributes ----------------------------------------------------------------

int VORWflCMMStepBase::FindKey(const DUNUnicodeString& key) const
{
  // Positions count from 1, which leaves 0 free to mean not found; callers use the result directly
  // as a condition.
  for (int i = 1; i <= _keys.Size(); ++i)
    if (_keys[i] == key) return i;
  return 0;
}

// Marks the activity that holds the workflow as modified. It does nothing if the step has no
// workflow, the workflow's parent can't be fetched, or that parent is not an activity.
// SetAttribute and RemoveAttribute call it after their change, since they don't run through
// VORWflCMMEdit.
void VORWflCMMStepBase::TellActivity()
{
  VORIWflCMMWorkflow_var workflow = WorkflowObject();
  if (!workflow) return;
  DUNBaseUnknown_var parent;
  if (workflow->GetParentOfWorkflow(parent) < 0) return;
  if (VORIWflCMMActivity_var activity = parent) activity->SetModified(1);
}

// Replaces the value of a known key or appends a new pair. The checks run before any change, so a
// refused call leaves both lists as they were. An empty value is stored and can be read back, but
// WriteAttributes skips it.
HRESULT VORWflCMMStepBase::SetAttribute(const DUNUnicodeString& key, const DUNUnicodeString& value)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (_keys.Size() != _values.Size()) return E_UNEXPECTED;
    if (!IsAttributeKey(key)) return E_INVALIDARG;
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    if (const int at = FindKey(key))
    {
      _values.Replace(at, value);
    }
    else
    {
      _keys.Append(key);
      _values.Append(value);
    }
    TellActivity();
    return allowed;
  });
}

HRESULT VORWflCMMStepBase::GetAttribute(const DUNUnicodeString& key, DUNUnicodeString& value)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (_keys.Size() != _values.Size()) return E_UNEXPECTED;
    // Only emptiness is tested, not the form of the key as in SetAttribute, so whatever
    // ReadAttributes has stored can be fetched. On failure value is left unchanged.
    if (key.IsEmpty()) return E_INVALIDARG;
    const int at = FindKey(key);
    if (!at) return E_FAIL;
    value = _values[at];
    return S_OK;
  });
}

HRESULT VORWflCMMStepBase::RemoveAttribute(const DUNUnicodeString& key)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (_keys.Size() != _values.Size()) return E_UNEXPECTED;
    if (key.IsEmpty()) return E_INVALIDARG;
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    const int at = FindKey(key);
    if (!at) return E_FAIL;
    // Both lists must drop the same position or later keys would be paired with the wrong values.
    // With keys a, b, c, removing b at position 2 moves c and its value to position 2.
    _keys.RemovePosition(at);
    _values.RemovePosition(at);
    TellActivity();
    return allowed;
  });
}

// ---- XML -----------------------------------------------------------------------------------

HRESULT VORWflCMMStepBase::ReadStepConfig(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                          VORIWflCMMExtensionConfig_var& config)
{
  if (!factory || !element) return E_INVALIDARG;
  DUNBaseUnknown_var object;
  HRESULT hr = factory->CreateExtensionConfig(object);
  if (FAILED(hr)) return hr;
  // config is filled before the content is read, so it may be set even when the call fails; use it
  // only on success. Nothing is stored in the step here, which is left to ReadConfigs.
  config = object;
  VORIWflCMMParser_var parser = object;
  if (!config || !parser) return E_NOINTERFACE;
  return parser->Read(factory, element);
}

HRESULT VORWflCMMStepBase::WriteStepConfig(DUNIDOMDocument* document, DUNIDOMElement* element)
{
  if (!document || !element) return E_INVALIDARG;
  // S_FALSE says that there was nothing to write and no element was created. It still counts as
  // success for FAILED and SUCCEEDED.
  if (!_stepConfig) return S_FALSE;
  return WriteChild(document, element, VORWflCMMXMLDefs::ELEMNAME_STEPCONFIG, _stepConfig);
}

HRESULT VORWflCMMStepBase::WriteExecutionConfig(DUNIDOMDocument* document, DUNIDOMElement* element)
{
  if (!document || !element) return E_INVALIDARG;
  if (!_executionConfig) return S_FALSE;
  return WriteChild(document, element, VORWflCMMXMLDefs::ELEMNAME_EXECUTIONCONFIG, _executionConfig);
}

// Writes id, name and description even when they are empty, and stops at the first of them that
// fails. The element must not be null.
HRESULT VORWflCMMStepBase::WriteIdentity(DUNIDOMElement* element, const DUNUnicodeString& type)
{
  HRESULT hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, _id);
  if (FAILED(hr)) return hr;
  hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, _name);
  if (FAILED(hr)) return hr;
  hr = element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION, _description);
  if (FAILED(hr)) return hr;
  element->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_XSITYPE, type);
  return S_OK;
}

// Adds the free-form attributes to an element whose fixed attributes are already written, so call
// it after those. Text already on the element wins: with a stored pair color and red, an element
// with color="blue" keeps blue, while color="" becomes red.
HRESULT VORWflCMMStepBase::WriteAttributes(DUNIDOMElement* element, const DUNListValDUNUnicodeString& own)
{
  // Lists of different length can't be paired up, so nothing is written, yet the caller still sees
  // success and can go on.
  if (_keys.Size() != _values.Size()) return S_OK;
  for (int i = 1; i <= _keys.Size(); ++i)
  {
    const DUNUnicodeString& key = _keys[i];
    if (_values[i].IsEmpty() || own.Locate(key) || !IsAttributeKey(key)) continue;
    boolean has = 0;
    if (element->HasAttribute(key, has) >= 0 && has)
    {
      DUNUnicodeString current;
      if (element->GetAttribute(key, current) >= 0 && !current.IsEmpty()) continue;
    }
    element->SetAttribute(key, _values[i]);
  }
  return S_OK;
}

// Uses Initialize and the setters instead of the fields, so the index and the workflow learn the
// new id and the lock check can refuse name or description. Reading stops at the first failure;
// values set before it remain.
HRESULT VORWflCMMStepBase::ReadIdentity(DUNIDOMElement* element)
{
  DUNUnicodeString id, name, description;
  HRESULT hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_ID, id);
  if (FAILED(hr)) return hr;
  hr = Initialize(id);
  if (FAILED(hr)) return hr;
  hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_NAME, name);
  if (FAILED(hr)) return hr;
  hr = SetName(name);
  if (FAILED(hr)) return hr;
  hr = element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DESCRIPTION, description);
  if (FAILED(hr)) return hr;
  return SetDescription(description);
}

HRESULT VORWflCMMStepBase::ReadAttributes(DUNIDOMElement* element, const DUNListValDUNUnicodeString& own)
{
  // Filled as local lists first, so a failed read leaves the step's present attributes alone. On
  // success they replace the old lists; nothing is merged.
  DUNListValDUNUnicodeString keys, values;
  const HRESULT hr = VORWflCMMXMLUtils::ReadAttributes(element, keys, values, own);
  if (FAILED(hr)) return hr;
  // The reader reserves room for every attribute; most steps keep none, and
  // an empty list then holds no block at all.
  _keys = keys.IsEmpty() ? DUNListValDUNUnicodeString() : keys;
  _values = values.IsEmpty() ? DUNListValDUNUnicodeString() : values;
  return S_OK;
}

// Reads the step configuration and, if execution is true, the execution configuration. A missing
// child element is no error and leaves the present configuration as it is.
HRESULT VORWflCMMStepBase::ReadConfigs(VORIWflCMMFactory* factory, DUNIDOMElement* element, bool execution)
{
  DUNIDOMElement_var stepElement = VORWflCMMXMLUtils::GetChildWithTagName(element, VORWflCMMXMLDefs::ELEMNAME_STEPCONFIG);
  if (stepElement)
  {
    // Set before the configuration is created, so the general entry below is added only if nothing
    // more specific was reported in between.
    const size_t mark = VORWflCMMReadReport::Mark();
    VORIWflCMMExtensionConfig_var config;
    HRESULT hr = ReadStepConfig(factory, stepElement, config);
    if (SUCCEEDED(hr) && !config) hr = E_FAIL;
    if (FAILED(hr))
    {
      VORWflCMMReadReport::AddIfNoneSince(mark, stepElement, hr);
      return hr;
    }
    SetStepConfig(config);
  }
  if (!execution) return S_OK;
  DUNIDOMElement_var executionElement =
      VORWflCMMXMLUtils::GetChildWithTagName(element, VORWflCMMXMLDefs::ELEMNAME_EXECUTIONCONFIG);
  if (!executionElement) return S_OK;
  const size_t mark = VORWflCMMReadReport::Mark();
  DUNBaseUnknown_var object;
  HRESULT hr = factory->CreateExecutionConfig(object);
  VORIWflCMMPropertySet_var config = object;
  // A failed creation, a missing interface and a failed read all end up in hr, so the single block
  // below reports them. The configuration is handed to the step only when all of this succeeded.
  if (SUCCEEDED(hr))
  {
    VORIWflCMMParser_var parser = object;
    if (!parser)
      hr = E_NOINTERFACE;
    else if (!config)
      hr = E_FAIL;
    else
      hr = parser->Read(factory, executionElement);
  }
  if (FAILED(hr))
  {
    VORWflCMMReadReport::AddIfNoneSince(mark, executionElement, hr);
    return hr;
  }
  return SetExecutionConfig(config);
}
