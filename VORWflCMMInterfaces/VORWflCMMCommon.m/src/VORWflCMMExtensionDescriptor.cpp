/*
 * Turns one extension's XML element into an in-memory model and back, and hands the parts out
 * through getters. Read takes the identifying texts first, then passes matching child elements to
 * readers that have the factory create objects and let those parse their own element. Write goes
 * the other way: attributes first, then the held objects write themselves. Both stop at the first
 * failure, and neither undoes here the parts already handled. Repeated names and kinds are only
 * reported, never refused.
 */
#include "VORWflCMMExtensionDescriptor.h"

#include <functional>
#include <set>
#include <string>

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMMemberList.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionDescriptor, 1, VORIWflCMMExtensionDescriptor::MetaObject(),
                       TIE(VORIWflCMMParser), BOA(VORIWflCMMExtensionDescriptor), CREATE)

using Defs = VORWflCMMXMLDefs;

namespace
{
// The first direct child element with the tag, or null.
DUNIDOMElement_var Child(DUNIDOMElement* element, const DUNUnicodeString& tag)
{
  return DUNIDOMElement_var(VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), tag));
}
}  // namespace

HRESULT VORWflCMMExtensionDescriptor::GetKind(DUNUnicodeString& kind)
{
  // The getters share this form: the body runs as a lambda handed to VORWflCMMOperation with the
  // method's name, and VORWflCMMCopyOut moves the member into the caller's argument.
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetKind", [&] { return VORWflCMMCopyOut(kind, _kind); });
}

HRESULT VORWflCMMExtensionDescriptor::GetName(DUNUnicodeString& name)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetName", [&] { return VORWflCMMCopyOut(name, _name); });
}

HRESULT VORWflCMMExtensionDescriptor::GetVersion(DUNUnicodeString& version)
{
  // For names that Read singles out this is the wildcard text "*.*.*", not the value of the
  // version attribute.
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetVersion",
                            [&] { return VORWflCMMCopyOut(version, _version); });
}

HRESULT VORWflCMMExtensionDescriptor::GetDisplayName(VORIWflCMMIString_var& text)
{
  // Read sets this label only when the element has the matching child; the other two labels follow
  // the same rule.
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetDisplayName",
                            [&] { return VORWflCMMCopyOut(text, _displayName); });
}

HRESULT VORWflCMMExtensionDescriptor::GetDescription(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetDescription",
                            [&] { return VORWflCMMCopyOut(text, _description); });
}

HRESULT VORWflCMMExtensionDescriptor::GetLongDescription(VORIWflCMMIString_var& text)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetLongDescription",
                            [&] { return VORWflCMMCopyOut(text, _longDescription); });
}

HRESULT VORWflCMMExtensionDescriptor::GetAttributes(DUNListValVORIWflCMMExtensionAttribute& attributes)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetAttributes",
                            [&] { return VORWflCMMCopyOut(attributes, _attributes); });
}

HRESULT VORWflCMMExtensionDescriptor::GetStreams(DUNListValVORIWflCMMExtensionStream& streams)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetStreams",
                            [&] { return VORWflCMMCopyOut(streams, _streams); });
}

HRESULT VORWflCMMExtensionDescriptor::GetInterfaces(DUNListValVORIWflCMMExtensionInterface& interfaces)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetInterfaces",
                            [&] { return VORWflCMMCopyOut(interfaces, _interfaces); });
}

HRESULT VORWflCMMExtensionDescriptor::GetProperties(DUNListValVORIWflCMMProperty& properties)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetProperties",
                            [&] { return VORWflCMMCopyOut(properties, _properties); });
}

HRESULT VORWflCMMExtensionDescriptor::GetParameters(DUNListValVORIWflCMMParameter& parameters)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetParameters",
                            [&] { return VORWflCMMCopyOut(parameters, _parameters); });
}

HRESULT VORWflCMMExtensionDescriptor::GetReferenceModel(VORIWflCMMReferenceModel_var& model)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::GetReferenceModel",
                            [&] { return VORWflCMMCopyOut(model, _referenceModel); });
}

// ---- reading -----------------------------------------------------------------------

HRESULT VORWflCMMExtensionDescriptor::ReadLabel(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                                VORIWflCMMIString_var& label)
{
  // The factory returns an untyped object that is queried for two interfaces: one to stamp the
  // label, one to parse it. The caller's label is assigned only at the end, so a failure on the
  // way leaves the previous one in place.
  DUNBaseUnknown_var created;
  HRESULT hr = factory->CreateIString(created);
  if (FAILED(hr)) return hr;
  VORIWflCMMIString_var text = created;
  if (!text) return E_FAIL;
  VORIWflCMMParser_var parser = created;
  if (!parser) return E_NOINTERFACE;
  if (FAILED(hr = parser->Read(factory, element))) return hr;
  // Relies on _name and _version being filled already, which is why Read takes those attributes
  // before it visits child elements.
  text->SetExtensionName(_name);
  text->SetExtensionVersion(_version);
  label = text;
  return S_OK;
}

HRESULT VORWflCMMExtensionDescriptor::ReadProperties(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  // Takes direct children only, so a property element nested deeper is not counted as one of the
  // extension's own.
  return VORWflCMMReadMembers(factory, element, Defs::ELEMNAME_PROPERTY, VORWflCMMItems::Children,
                              &VORIWflCMMFactory::CreateProperty, _properties);
}

HRESULT VORWflCMMExtensionDescriptor::ReadReference(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  DUNBaseUnknown_var created;
  HRESULT hr = factory->CreateModelReference(created);
  if (FAILED(hr)) return hr;
  VORIWflCMMReferenceModel_var model = created;
  VORIWflCMMParser_var parser = created;
  if (!model || !parser) return E_FAIL;
  // Stored before it is parsed, so the member holds the new model even when its Read fails, unlike
  // the labels, which are kept only after a good parse.
  _referenceModel = model;
  return parser->Read(factory, element);
}

void VORWflCMMExtensionDescriptor::ReportRepeats(DUNIDOMElement* element) const
{
  // The scan serves the report alone and changes neither the lists nor the result of Read, so it
  // is skipped when no report is being collected.
  if (!VORWflCMMReadReport::Active()) return;
  std::set<std::string> seen;
  for (const VORIWflCMMExtensionAttribute_var& attribute : _attributes)
  {
    DUNUnicodeString name;
    attribute->GetName(name);
    // insert gives false in second when the text is already in the set. Names a, b, a give one
    // entry, for the third attribute; a, a, a give two.
    if (!seen.insert(name.str()).second)
      VORWflCMMReadReport::Add(Child(element, Defs::ELEMNAME_ATTRIBUTES), S_FALSE,
                               "repeated attribute name; the first counts");
  }
  // Emptied between the two scans, or an interface kind that equals some attribute name would be
  // reported as a repeat.
  seen.clear();
  for (const VORIWflCMMExtensionInterface_var& face : _interfaces)
  {
    DUNUnicodeString kind;
    face->GetInterfaceKind(kind);
    if (!seen.insert(kind.str()).second)
      VORWflCMMReadReport::Add(Child(element, Defs::ELEMNAME_INTERFACES), S_FALSE,
                               "repeated interface kind; the first counts");
  }
}

HRESULT VORWflCMMExtensionDescriptor::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::Read", [&]() -> HRESULT {
    // Both pointers are used without further checks below, and by the lambdas in the table.
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr;
    // Kind, name and version come before the child elements: the name decides how the version is
    // found, and ReadLabel copies name and version into the labels.
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_EXTENSIONKIND, _kind))) return hr;
    if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_NAME, _name))) return hr;
    // The product's own extensions match any version.
    if (_name.SearchSubString("com.nortavel") >= 0)
      _version = DUNUnicodeString("*.*.*");
    else if (FAILED(hr = element->GetAttribute(Defs::ATTRNAME_VERSION, _version)))
      return hr;

    // Pairs a child tag with the code that reads it. The tag is a reference to a constant in Defs
    // and the lambdas capture locals by reference, so the table must not outlive this call.
    struct Reader
    {
      const DUNUnicodeString& tag;
      std::function<HRESULT(DUNIDOMElement*)> read;
    };
    const Reader readers[] = {
        {Defs::ELEMNAME_DISPLAYNAME, [&](DUNIDOMElement* e) { return ReadLabel(factory, e, _displayName); }},
        {Defs::ELEMNAME_DESCRIPTION, [&](DUNIDOMElement* e) { return ReadLabel(factory, e, _description); }},
        {Defs::ELEMNAME_LONGDESCRIPTION, [&](DUNIDOMElement* e) { return ReadLabel(factory, e, _longDescription); }},
        {Defs::ELEMNAME_ATTRIBUTES,
         [&](DUNIDOMElement* e) {
           // Looks for items at any depth below the container, as do the streams and interfaces
           // entries, in contrast to properties and parameters.
           return VORWflCMMReadMembers(factory, e, Defs::ELEMNAME_ATTRIBUTE, VORWflCMMItems::Descendants,
                                       &VORIWflCMMFactory::CreateExtensionAttribute, _attributes);
         }},
        {Defs::ELEMNAME_STREAMS,
         [&](DUNIDOMElement* e) {
           return VORWflCMMReadMembers(factory, e, Defs::ELEMNAME_STREAM, VORWflCMMItems::Descendants,
                                       &VORIWflCMMFactory::CreateExtensionStream, _streams);
         }},
        {Defs::ELEMNAME_INTERFACES,
         [&](DUNIDOMElement* e) {
           return VORWflCMMReadMembers(factory, e, Defs::ELEMNAME_INTERFACE, VORWflCMMItems::Descendants,
                                       &VORIWflCMMFactory::CreateExtensionInterface, _interfaces);
         }},
        {Defs::ELEMNAME_PROPERTIES, [&](DUNIDOMElement* e) { return ReadProperties(factory, e); }},
        // Direct children only: an aggregate default parameter's members are
        // its own, not parameters of the extension.
        {Defs::ELEMNAME_PARAMETERS,
         [&](DUNIDOMElement* e) {
           return VORWflCMMReadMembers(factory, e, Defs::ELEMNAME_PARAMETER, VORWflCMMItems::Children,
                                       &VORIWflCMMFactory::CreateParameter, _parameters);
         }},
        {Defs::ELEMNAME_REFERENCE, [&](DUNIDOMElement* e) { return ReadReference(factory, e); }},
    };
    // Runs in table order, not document order. Only the first child with a given tag is read, and
    // a missing one is no error: its member keeps the value it had.
    for (const Reader& reader : readers)
    {
      DUNIDOMElement_var child = Child(element, reader.tag);
      if (!child) continue;
      // Must be taken before the read. If a nested reader has already added an entry since this
      // mark, the failure is not entered again here for the enclosing element.
      const size_t mark = VORWflCMMReadReport::Mark();
      hr = reader.read(child);
      if (FAILED(hr))
      {
        VORWflCMMReadReport::AddIfNoneSince(mark, child, hr);
        return hr;
      }
    }
    // Reached only when every reader that ran has succeeded, since it goes through the filled
    // lists.
    ReportRepeats(element);
    return S_OK;
  });
}

// ---- writing -----------------------------------------------------------------------

HRESULT VORWflCMMExtensionDescriptor::WriteLabel(DUNIDOMDocument* document, DUNIDOMElement* element,
                                                 const DUNUnicodeString& tag, const VORIWflCMMIString_var& label)
{
  // A label that was absent on reading produces no element, so it is absent again when read back.
  if (!label) return S_OK;
  VORIWflCMMParser_var parser = label;
  if (!parser) return E_NOINTERFACE;
  DUNIDOMElement_var child;
  HRESULT hr = document->CreateElement(tag, child);
  if (FAILED(hr)) return hr;
  if (!child) return E_FAIL;
  // The child is attached before the label writes into it, so a failure in that write leaves the
  // child in the tree.
  if (FAILED(hr = element->AppendChild(child))) return hr;
  return parser->Write(document, child);
}

HRESULT VORWflCMMExtensionDescriptor::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionDescriptor::Write", [&]() -> HRESULT {
    // The element must exist already: the caller creates it, and this method only fills it.
    if (!document || !element) return E_INVALIDARG;
    // Holds pointers, so the texts are not copied. An empty text is left out rather than written
    // as an empty attribute; with kind and name set but no version, two attributes appear. Where
    // Read put in the wildcard version, the wildcard is what gets written.
    const std::pair<const DUNUnicodeString*, const DUNUnicodeString*> texts[] = {
        {&Defs::ATTRNAME_EXTENSIONKIND, &_kind}, {&Defs::ATTRNAME_NAME, &_name}, {&Defs::ATTRNAME_VERSION, &_version}};
    HRESULT hr;
    for (const auto& [name, value] : texts)
      if (!value->IsEmpty() && FAILED(hr = element->SetAttribute(*name, *value))) return hr;
    // The calls from here on fix the order of the child elements in the output. Read looks
    // children up by tag, so it does not depend on this order.
    if (FAILED(hr = WriteLabel(document, element, Defs::ELEMNAME_DISPLAYNAME, _displayName))) return hr;
    if (FAILED(hr = WriteLabel(document, element, Defs::ELEMNAME_DESCRIPTION, _description))) return hr;
    if (FAILED(hr = WriteLabel(document, element, Defs::ELEMNAME_LONGDESCRIPTION, _longDescription))) return hr;
    if (FAILED(hr = VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_ATTRIBUTES, Defs::ELEMNAME_ATTRIBUTE,
                                          _attributes)))
      return hr;
    if (FAILED(hr = VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_STREAMS, Defs::ELEMNAME_STREAM, _streams)))
      return hr;
    if (FAILED(hr = VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_INTERFACES, Defs::ELEMNAME_INTERFACE,
                                          _interfaces)))
      return hr;
    if (FAILED(hr = VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_PROPERTIES, Defs::ELEMNAME_PROPERTY,
                                          _properties)))
      return hr;
    if (FAILED(hr = VORWflCMMWriteMembers(document, element, Defs::ELEMNAME_PARAMETERS, Defs::ELEMNAME_PARAMETER,
                                          _parameters)))
      return hr;
    // The reference is optional, and without it the descriptor is complete at this point.
    if (!_referenceModel) return S_OK;
    VORIWflCMMParser_var parser = _referenceModel;
    if (!parser) return E_NOINTERFACE;
    // The model is given the descriptor's own element, not a child created here as WriteLabel does
    // for a label.
    return parser->Write(document, element);
  });
}
