/*
 * Holds one extension configuration as a workflow value and moves it to and from XML. Reading
 * takes either a configuration element or a text that the extension's own transformer understands;
 * writing uses the transformer's text where one can be made and the element otherwise. Both forms
 * end in or start from _configuration, which changes only in SetValue, so a read goes through the
 * same check and change record as a direct edit. The text route finds an extension definition
 * through the factory's services, fills the configuration with copies of its defaults and then
 * lets the transformer apply the text.
 */
#include "VORWflCMMExtensionConfigValue.h"

#include "DUNXMLService.h"
#include "VORIExeXMLTransformer.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMPresentationCopy.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

// Known with its adapters, made only through derived classes.
VORWflCMMRegisterClass(VORWflCMMExtensionConfigValue, 1, VORIWflCMMEditValue::MetaObject(),
                       TIE(VORIWflCMMEditExtensionConfigValue), TIE(VORIWflCMMValue), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMEditValue), PUBLISHER)

using Event = VORWflCMMValueChangeEvent;
using Defs = VORWflCMMXMLDefs;

namespace
{
const DUNUnicodeString kTransformer("XMLTransformer");
// Fixed, so the same implementation is asked for whatever platform the code runs on.
const DUNUnicodeString kPlatform("win_b64");

// Gives null for a null definition, and also when nothing was created or the object lacks the
// interface. The result code is not looked at because CreateImplementation may succeed without an
// object; callers test the pointer.
VORIExeXMLTransformer_var TransformerOf(VORIWflCMMExtensionDefinition* definition)
{
  DUNBaseUnknown_var object;
  if (!definition) return nullptr;
  definition->CreateImplementation(kTransformer, kPlatform, DUNUnicodeString(), DUNUnicodeString(),
                                   IID_VORIExeXMLTransformer, object);
  return VORIExeXMLTransformer_var(object);
}

// A null factory, a failed creation and an object without the interface all come back as null, so
// one test is enough for the caller.
VORIWflCMMExtensionServices_var ServicesOf(VORIWflCMMFactory* factory)
{
  DUNBaseUnknown_var object;
  if (!factory || FAILED(factory->CreateExtensionServices(object))) return nullptr;
  return VORIWflCMMExtensionServices_var(object);
}

// The element's text child "tag" when it is an element with a non-empty text.
DUNUnicodeString ChildText(DUNIDOMElement* parent, const char* tag)
{
  // A missing child leaves the text empty, so a caller cannot tell it from a child without text.
  DUNIDOMElement_var child(VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(parent), DUNUnicodeString(tag)));
  DUNUnicodeString text;
  if (child) VORWflCMMXMLUtils::GetTextContent(child, text);
  return text;
}
}  // namespace

VORWflCMMExtensionConfigValue::VORWflCMMExtensionConfigValue() { SetMarkupFlag(true); }

VORWflCMMExtensionConfigValue::~VORWflCMMExtensionConfigValue() = default;

// The base has no factory to offer. CopyObject needs one, and so does WriteValue once a
// configuration is held; both answer E_FAIL as long as a derived class leaves this as it is.
HRESULT VORWflCMMExtensionConfigValue::GetFactory(VORIWflCMMFactory_var& /*factory*/) { return E_NOTIMPL; }

// ---- the configuration ----------------------------------------------------------------

HRESULT VORWflCMMExtensionConfigValue::GetValue(VORIWflCMMExtensionConfig_var& configuration)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfigValue::GetValue",
                            [&] { return VORWflCMMCopyOut(configuration, _configuration); });
}

// Null is accepted and clears the value. The first lambda may stop the edit with a result, the
// second makes the change.
HRESULT VORWflCMMExtensionConfigValue::SetValue(VORIWflCMMExtensionConfig* configuration)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMExtensionConfigValue::SetValue", this, Event::KindValue, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // A configuration above this value would write itself without end.
        if (configuration && VORWflCMMEvent::IsOnOwnerChain(configuration, this)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](VORWflCMMEditStates<Event::State>& states) -> HRESULT {
        // Must come before the assignment: the old state is taken from _configuration itself, and
        // afterwards both sides of the record would be the new configuration.
        states.Record(&Event::State::object, DUNBaseUnknown_var(_configuration), DUNBaseUnknown_var(configuration));
        _configuration = configuration;
        return S_OK;
      });
}

// Serialises the configuration into a document of its own. Without a configuration it returns S_OK
// and leaves the caller's string as it was, so a caller should pass in an empty one.
HRESULT VORWflCMMExtensionConfigValue::GetValue(DUNUnicodeString& value)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfigValue::GetValue", [&]() -> HRESULT {
    if (!_configuration) return S_OK;
    DUNIDOMDocument_var document;
    if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(document)) || !document) return E_FAIL;
    DUNIDOMElement_var element;
    HRESULT hr = document->CreateElement(Defs::ELEMNAME_EXTENSIONCONFIG, element);
    if (FAILED(hr)) return hr;
    if (!element) return E_FAIL;
    // The element becomes the root of the document here; the parser then fills it in place before
    // the builder turns the whole document into a string.
    if (FAILED(hr = document->AppendChild(element))) return hr;
    VORIWflCMMParser_var parser = _configuration;
    if (!parser) return E_NOINTERFACE;
    if (FAILED(hr = parser->Write(document, element))) return hr;
    DUNIXMLDOMDocumentBuilder_var builder;
    if (FAILED(CreateDUNIXMLDOMDocumentBuilder(builder)) || !builder) return E_FAIL;
    // Two parallel lists: the option at a position in names takes the value at the same position
    // in values, so the two must be appended to in step.
    DUNListValDUNUnicodeString names, values;
    names.Append(DUNUnicodeString("DUNEncoding"));
    values.Append(DUNUnicodeString("UTF-8"));
    names.Append(DUNUnicodeString("DUNSortAttributes"));
    values.Append(DUNUnicodeString("true"));
    return builder->WriteToString(document, value, names, values);
  });
}

// Generates the overloads that have no meaning for a configuration. The string form works one way:
// GetValue can produce a string, but SetValue does not take one back; ReadValue is the way in from
// XML.
#define VOR_CONFIG_VALUE_NOT_A_TEXT(Operation, Argument)                                                   \
  HRESULT VORWflCMMExtensionConfigValue::Operation(Argument)                                                \
  {                                                                                                         \
    return VORWflCMMOperation("VORWflCMMExtensionConfigValue::" #Operation, [] { return E_NOTIMPL; });      \
  }

VOR_CONFIG_VALUE_NOT_A_TEXT(GetValue, boolean&)
VOR_CONFIG_VALUE_NOT_A_TEXT(GetValue, double&)
VOR_CONFIG_VALUE_NOT_A_TEXT(GetValue, int&)
VOR_CONFIG_VALUE_NOT_A_TEXT(SetValue, const DUNUnicodeString&)
VOR_CONFIG_VALUE_NOT_A_TEXT(SetValue, const boolean&)
VOR_CONFIG_VALUE_NOT_A_TEXT(SetValue, double)
VOR_CONFIG_VALUE_NOT_A_TEXT(SetValue, int)

#undef VOR_CONFIG_VALUE_NOT_A_TEXT

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMExtensionConfigValue::CopyObject(DUNBaseUnknown* source, DUNBaseUnknown* target)
{
  // Copies by a round trip through XML: the source writes itself into a scratch element and the
  // target reads that element. Both objects must therefore be parsers, and the factory comes from
  // GetFactory, not from the caller.
  VORIWflCMMParser_var from = source;
  VORIWflCMMParser_var to = target;
  if (!from || !to) return E_FAIL;
  VORIWflCMMFactory_var factory;
  if (FAILED(GetFactory(factory)) || !factory) return E_FAIL;
  DUNIDOMDocument_var document;
  DUNIDOMElement_var element;
  if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(document)) || !document ||
      FAILED(document->CreateElement(DUNUnicodeString("DUMMY"), element)) || !element)
    return E_FAIL;
  if (FAILED(from->Write(document, element))) return E_FAIL;
  // Unlike the steps before it, a failed read hands its own code to the caller.
  const HRESULT hr = to->Read(factory, element);
  if (FAILED(hr)) return hr;
  // What the XML form does not carry: labels, and a property's flags.
  return VORWflCMMCopyPresentation(factory, source, target);
}

// Fills a configuration from the extension's text form. The caller keeps ownership and must
// discard the configuration on failure, since name, version and defaults may already be set when a
// later step fails.
HRESULT VORWflCMMExtensionConfigValue::ReadTransformed(VORIWflCMMFactory* factory, const DUNUnicodeString& text,
                                                       VORIWflCMMExtensionConfig* configuration)
{
  // A document needs a single root, while the text may hold several elements side by side,
  // handlerType and toOption among them.
  DUNUnicodeString wrapped("<ROOT>");
  wrapped.Append(text);
  wrapped.Append(DUNUnicodeString("</ROOT>"));
  DUNIDOMDocument_var document;
  if (FAILED(VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(wrapped, document)) || !document) return E_FAIL;
  DUNIDOMElement_var root;
  if (FAILED(document->GetDocumentElement(root)) || !root) return E_FAIL;
  // Mandatory: without a handler type there is nothing to search the definitions by.
  const DUNUnicodeString handlerType = ChildText(root, "handlerType");
  if (handlerType.IsEmpty()) return E_FAIL;
  VORIWflCMMExtensionServices_var services = ServicesOf(factory);
  if (!services) return E_FAIL;

  DUNListValDUNUnicodeString names, values;
  names.Append(DUNUnicodeString("HandlerType"));
  values.Append(handlerType);
  // Compared as text, not as a number. For example \"5\" adds the kind Input to the search and
  // \"11\" adds Output, while \"7\" or a missing toOption adds no kind and the search goes by
  // handler type alone.
  const std::string option = ChildText(root, "toOption").str();
  const char* kind = option == "5" || option == "6"                       ? "Input"
                     : option == "10" || option == "11" || option == "12" ? "Output"
                                                                          : nullptr;
  if (kind)
  {
    names.Append(DUNUnicodeString("DataHandlerKind"));
    values.Append(DUNUnicodeString(kind));
  }
  DUNListValVORIWflCMMExtensionDefinition definitions;
  services->GetDefinitions(DUNUnicodeString("DataHandler"), names, values, definitions);
  // An empty list stands for every way the search can come to nothing. With several matches the
  // one at index 1 is used and the others are ignored.
  if (definitions.IsEmpty()) return E_FAIL;
  VORIWflCMMExtensionDefinition_var definition = definitions[1];

  DUNUnicodeString name, version;
  definition->GetName(name);
  definition->GetVersion(version);
  configuration->SetExtensionName(name);
  configuration->SetExtensionWrittenVersion(version);

  // Copies of the definition's defaults; what cannot be copied is left out.
  DUNListValVORIWflCMMProperty sourceProperties, properties;
  // The configuration gets copies so that later edits to it do not reach the objects the
  // definition hands out.
  DUNListValVORIWflCMMParameter sourceParameters, parameters;
  definition->GetProperties(sourceProperties);
  definition->GetParameters(sourceParameters);
  for (const VORIWflCMMProperty_var& source : sourceProperties)
  {
    DUNBaseUnknown_var copy;
    if (SUCCEEDED(factory->CreateProperty(copy)) && SUCCEEDED(CopyObject(source, copy)))
      if (VORIWflCMMProperty_var property = copy) properties.Append(property);
  }
  for (const VORIWflCMMParameter_var& source : sourceParameters)
  {
    DUNBaseUnknown_var copy;
    if (SUCCEEDED(factory->CreateParameter(copy)) && SUCCEEDED(CopyObject(source, copy)))
      if (VORIWflCMMParameter_var parameter = copy) parameters.Append(parameter);
  }
  // Defaults go in before the transformer runs, which then works on a configuration that already
  // has its properties and parameters.
  HRESULT hr = configuration->SetProperties(properties);
  if (SUCCEEDED(hr)) hr = configuration->SetParameters(parameters);
  if (FAILED(hr)) return hr;

  // The transformer receives the text inside its ROOT wrapper, not the bare text passed to this
  // method.
  VORIExeXMLTransformer_var transformer = TransformerOf(definition);
  if (!transformer || FAILED(transformer->TextToConfig(wrapped, configuration))) return E_FAIL;
  return S_OK;
}

// Builds a new configuration on the side and installs it only after the whole read has succeeded.
HRESULT VORWflCMMExtensionConfigValue::ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfigValue::ReadValue", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // Held until the lambda returns, so values read further down, inside parser->Read, are entered
    // while this one still counts.
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    DUNBaseUnknown_var created;
    HRESULT hr = factory->CreateExtensionConfig(created);
    if (FAILED(hr)) return hr;
    VORIWflCMMExtensionConfig_var configuration = created;
    if (!configuration) return E_FAIL;
    DUNBaseUnknown_var self = static_cast<DUNBaseUnknown*>(this);
    // The parent is set before any content is read, so it has to be taken back if a later step
    // fails.
    configuration->SetParent(self);

    // The element form is looked for first; only without such a child is the element's content
    // taken as transformer text. This is what lets WriteValue choose either form without leaving a
    // mark.
    DUNIDOMNode_var child = VORWflCMMXMLUtils::FindChildWithTagName(DUNIDOMNode_var(element), Defs::ELEMNAME_EXTENSIONCONFIG);
    if (child)
    {
      DUNIDOMElement_var inner = child;
      VORIWflCMMParser_var parser = configuration;
      hr = !inner ? E_FAIL : !parser ? E_NOINTERFACE : parser->Read(factory, inner);
    }
    else
    {
      DUNUnicodeString text;
      hr = VORWflCMMXMLUtils::GetTextContent(DUNIDOMElement_var(element), text);
      // An empty text is no error: the configuration stays as the factory created it and is still
      // installed.
      if (SUCCEEDED(hr) && !text.IsEmpty()) hr = ReadTransformed(factory, text, configuration);
    }
    if (SUCCEEDED(hr)) hr = SetValue(configuration);
    if (FAILED(hr))
    {
      // The configuration held before stays; the new one is no one's.
      DUNBaseUnknown_var none;
      configuration->SetParent(none);
      return hr;
    }
    return S_OK;
  });
}

// Fills an element that the caller has already created. With no configuration it succeeds and
// leaves that element untouched.
HRESULT VORWflCMMExtensionConfigValue::WriteValue(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMExtensionConfigValue::WriteValue", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    if (!_configuration) return S_OK;
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    DUNUnicodeString name, version;
    _configuration->GetExtensionName(name);
    _configuration->GetExtensionLoadVersion(version);
    VORIWflCMMFactory_var factory;
    if (FAILED(GetFactory(factory)) || !factory) return E_FAIL;

    VORIWflCMMExtensionServices_var services = ServicesOf(factory);
    VORIWflCMMExtensionDefinition_var definition;
    // A failed lookup is not reported here. Missing services, an empty name or an unknown
    // definition all leave the definition null, which gives no transformer and leads to the
    // element form below.
    if (services && !name.IsEmpty()) services->GetDefinition(name, version, definition);
    VORIExeXMLTransformer_var transformer = TransformerOf(definition);
    if (!transformer)
    {
      // Without the extension's own text form the configuration goes in as
      // an element, which reads back as a configuration value.
      VORIWflCMMParser_var parser = _configuration;
      if (!parser) return E_NOINTERFACE;
      DUNIDOMElement_var inner;
      HRESULT hr = document->CreateElement(Defs::ELEMNAME_EXTENSIONCONFIG, inner);
      if (FAILED(hr)) return hr;
      if (!inner) return E_FAIL;
      if (FAILED(hr = parser->Write(document, inner))) return hr;
      return element->AppendChild(inner);
    }
    DUNUnicodeString text;
    // Once a transformer exists its failure ends the write; there is no second attempt with the
    // element form.
    if (FAILED(transformer->ConfigToText(_configuration, text))) return E_FAIL;
    return VORWflCMMXMLUtils::SetTextContent(element, text, 1);
  });
}
