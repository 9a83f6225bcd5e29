#ifndef VORTestVariableSupport_H
#define VORTestVariableSupport_H

// What the tests of variables, parameters, properties and property sets
// share: creation by class name, an event log for any change-event class, a
// label double registered as "VORWflCMMIString", an activity that accepts or
// refuses renames, and documents to read from and write into.

#include <any>
#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "DUNRegistration.h"
#include "DUNXMLInterfaces.h"
#include "DUNXMLService.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMXMLUtils.h"
#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestStubs.h"

// A new object of the class, created by name, seen as I; null when the
// class is missing.
template <class I>
DUNVar<I> VORTestCreate(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, I::ClassId(), &raw) < 0 || !raw) return nullptr;
  return DUNVar<I>::Adopt(static_cast<I*>(raw));
}

inline VORIWflCMMLimit_var VORTestLimit(VORIWflCMMLimit::LimitType type, const char* text)
{
  VORIWflCMMLimit_var limit = VORTestCreate<VORIWflCMMLimit>("VORWflCMMLimit");
  if (!limit) return nullptr;
  limit->SetLimitType(type);
  limit->SetLimitString(text);
  return limit;
}

// Records the events of the classes it listens to, in delivery order, with
// copies of the states (events live only during delivery).
class VORTestEventLog final : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestEventLog, nullptr)
public:
  struct Seen
  {
    std::string eventClass;
    int kind;
    DUNBaseUnknown* source;
    DUNBaseUnknown* member;
    std::any before;
    std::any after;
  };

  template <class Event>
  void Listen(DUNBaseUnknown* publisher)
  {
    AddCallback(publisher, this, Event::ClassName(), &VORTestEventLog::OnEvent<Event>, nullptr);
  }

  // "Class:kind" of every event, e.g. "VORWflCMMParameterChangeEvent:1".
  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    for (const Seen& s : seen) names.push_back(s.eventClass + ":" + std::to_string(s.kind));
    return names;
  }

  template <class Event>
  const typename Event::State& Before(size_t i) const
  {
    return std::any_cast<const typename Event::State&>(seen.at(i).before);
  }
  template <class Event>
  const typename Event::State& After(size_t i) const
  {
    return std::any_cast<const typename Event::State&>(seen.at(i).after);
  }

  std::vector<Seen> seen;

private:
  template <class Event>
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const Event* typed = Event::Cast(event);
    if (!typed) return;
    std::string name = Event::ClassName();
    seen.push_back({name, typed->GetKind(), typed->GetSource(), typed->GetMember(), typed->GetOldState(),
                    typed->GetNewState()});
  }
};
using VORTestEventLog_var = DUNVar<VORTestEventLog>;

// ---- labels ---------------------------------------------------------------------------------

VOR_TEST_BOA_STUB(VORIWflCMMIString)

// A label that keeps the element's "nlsID" and text; it can be told to fail.
class VORTestLabel : public VORTestBoa_VORIWflCMMIString
{
  VOR_TEST_CLASS(VORTestLabel, VORIWflCMMIString::MetaObject())
public:
  HRESULT GetParent(DUNBaseUnknown_var& out) override
  {
    out = parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& p) override
  {
    parent = p.get();
    return S_OK;
  }
  HRESULT GetDefaultText(DUNUnicodeString& out) override
  {
    out = text;
    return out.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement* element)
  {
    if (ReadResult() < 0) return ReadResult();
    VORWflCMMXMLUtils::GetTextContent(DUNIDOMElement_var(element), text);
    return S_OK;
  }
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var&) { return S_OK; }

  static HRESULT& ReadResult()
  {
    static HRESULT result = S_OK;
    return result;
  }

  DUNUnicodeString text;
  DUNWeakVar<DUNBaseUnknown> parent;
};

// Registers the label double under the library's label class for its life
// (whether or not the library's own class is there).
class VORTestLabelScope
{
public:
  VORTestLabelScope()
  {
    VORTestLabel::ReadResult() = S_OK;
    DUNFillDictionary(VORTestLabel::MetaObject(), VORIWflCMMParser::MetaObject(),
                      &DUNCreateTie<VORTestLabel, TIE_VORIWflCMMParser>, nullptr, 1);
    DUNFillDictionary(VORTestLabel::MetaObject(), VORIWflCMMIString::MetaObject(),
                      &DUNCreateBoa<VORTestLabel, VORIWflCMMIString>, nullptr, 1);
    DUNFillDictionary::RegisterFunctionCreation("VORWflCMMIString", &DUNCreateInstance<VORTestLabel>);
  }

private:
  DUNRegistrationScope _scope;
};

// ---- an activity that accepts or refuses renames ------------------------------------------

class VORTestRenamingActivity : public VORTestActivity
{
  VOR_TEST_CLASS(VORTestRenamingActivity, VORTestActivity::MetaObject())
public:
  using VORTestActivity::VORTestActivity;
  HRESULT ParameterIsRenamed(const DUNUnicodeString& oldName, const DUNUnicodeString& newName) const override
  {
    renames.push_back(oldName.str() + ">" + newName.str());
    return answer;
  }

  HRESULT answer = S_OK;
  mutable std::vector<std::string> renames;
};
using VORTestRenamingActivity_var = DUNVar<VORTestRenamingActivity>;

// ---- documents ----------------------------------------------------------------------------

// The element's markup as written: attributes sorted, four-space indent, no declaration.
inline std::string VORTestMarkup(const DUNIDOMDocument_var& document)
{
  DUNUnicodeString text;
  if (FAILED(VORWflCMMXMLUtils::CreateXMLText(document, text))) return "<unwritable>";
  std::string s = text.str();
  const size_t start = s.find("?>");
  if (start != std::string::npos) s = s.substr(start + 2);
  while (!s.empty() && s.front() == '\n') s.erase(0, 1);
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// A parsed text and its root element.
struct VORTestSource
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element;

  explicit VORTestSource(const std::string& text)
  {
    VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text), document);
    if (document) document->GetDocumentElement(element);
  }
  std::string Markup() const { return VORTestMarkup(document); }
};

// A new document whose root is an empty element `tag`, as an owner creates it.
struct VORTestTarget
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element;

  explicit VORTestTarget(const char* tag)
  {
    VORWflCMMXMLUtils::CreateDOMDocument(document);
    if (!document) return;
    document->CreateElement(tag, element);
    if (element) document->AppendChild(element);
  }
  std::string Markup() const { return VORTestMarkup(document); }
};

// Writes the object into a new element `tag`; the markup, or "error <code>".
inline std::string VORTestWritten(DUNBaseUnknown* object, const char* tag, HRESULT* result = nullptr)
{
  VORTestTarget target(tag);
  const VORIWflCMMParser_var parser = object;
  const HRESULT hr = parser ? parser->Write(target.document, target.element) : E_NOINTERFACE;
  if (result) *result = hr;
  if (FAILED(hr)) return "error " + std::to_string(hr);
  return target.Markup();
}

inline HRESULT VORTestRead(DUNBaseUnknown* object, VORIWflCMMFactory* factory, const VORTestSource& source)
{
  const VORIWflCMMParser_var parser = object;
  return parser ? parser->Read(factory, source.element) : E_NOINTERFACE;
}

#endif
