// N configuration values, each holding a configuration of two properties,
// written into "Value" elements of one document and read back into new
// values, in the "ExtensionConfig" element form (no transformer known).
// Beside it, in the same iteration, raw pugixml builds and reads the same
// elements, attributes and texts. Reported per value at N = 1,000 and 10,000:
// the figure should stay flat and the ratio at most 5.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// Measures writing extension configuration values into a DOM tree and reading them back, against
// the equivalent pugixml calls. BM_ConfigValueRatio builds the values once with Make and
// MakeConfig, before the timed loop. Each iteration hands them to Library and then gives Raw just
// their number, with clock readings around both. The two sides share no data, so the names and
// texts in Raw repeat those set in MakeConfig, and a change to one has to be made in the other.
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

template <class I>
DUNVar<I> Make(HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&))
{
  DUNBaseUnknown_var object;
  (Factory().get()->*create)(object);
  return DUNVar<I>(object);
}

// A configuration of the extension with two String properties with values.
VORIWflCMMExtensionConfig_var MakeConfig(int n)
{
  auto config = Make<VORIWflCMMExtensionConfig>(&VORIWflCMMFactory::CreateExtensionConfig);
  config->SetExtensionName(DUNUnicodeString("org.example.Handler"));
  DUNListValVORIWflCMMProperty properties;
  for (const char* name : {"Source", "Target"})
  {
    auto property = Make<VORIWflCMMProperty>(&VORIWflCMMFactory::CreateProperty);
    property->SetName(DUNUnicodeString(name));
    auto variable = Make<VORIWflCMMScalarVariable>(&VORIWflCMMFactory::CreateScalarVariable);
    auto value = Make<VORIWflCMMValue>(&VORIWflCMMFactory::CreateValue);
    // The text differs for each configuration: n = 7 gives "Source7" and "Target7". Raw builds its
    // texts in the same way.
    value->SetValue(DUNUnicodeString((std::string(name) + std::to_string(n)).c_str()));
    variable->SetValue(value);
    // SetVariable takes its handle by non-const reference, so it needs a named handle of the base
    // interface type.
    VORIWflCMMVariable_var asVariable = variable;
    property->SetVariable(asVariable);
    properties.Append(property);
  }
  config->SetProperties(properties);
  return config;
}

void Library(const std::vector<VORIWflCMMEditExtensionConfigValue_var>& values)
{
  DUNIDOMDocument_var document;
  VORWflCMMXMLUtils::CreateDOMDocument(document);
  DUNIDOMElement_var root;
  document->CreateElement(DUNUnicodeString("Values"), root);
  document->AppendChild(root);
  for (const auto& value : values)
  {
    DUNIDOMElement_var element;
    document->CreateElement(DUNUnicodeString("Value"), element);
    // The value fills an element already made for it. Appending that element to the root
    // afterwards is what lets the search below find it.
    VORIWflCMMParser_var(value)->Write(document, element);
    root->AppendChild(element);
  }
  DUNListValDUNBaseUnknown_var read;
  // The same tree is read again without passing through text, so no serialising or parsing enters
  // the time. Raw stays in its tree as well.
  VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(root), DUNUnicodeString("Value"), read);
  VORIWflCMMFactory_var factory = Factory();
  for (const DUNBaseUnknown_var& node : read)
  {
    DUNBaseUnknown_var made;
    factory->CreateExtensionConfigValue(made);
    VORIWflCMMParser_var(made)->Read(factory, DUNIDOMElement_var(node));
    benchmark::DoNotOptimize(made.get());
  }
}

// The same elements, attributes and texts with pugixml alone.
void Raw(int n)
{
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("Values");
  for (int i = 0; i < n; ++i)
  {
    pugi::xml_node config = root.append_child("Value").append_child("ExtensionConfig");
    config.append_attribute("extensionName") = "org.example.Handler";
    pugi::xml_node properties = config.append_child("Properties");
    for (const char* name : {"Source", "Target"})
    {
      pugi::xml_node property = properties.append_child("Property");
      property.append_attribute("name") = name;
      property.append_child("Value").append_child(pugi::node_pcdata).set_value((std::string(name) + std::to_string(i)).c_str());
    }
  }
  // Adding up the lengths puts each name and value text to use. One value gives 6 + 7 + 6 + 7 =
  // 26, from "Source", "Source0", "Target" and "Target0".
  size_t seen = 0;
  for (pugi::xml_node value : root.children("Value"))
    for (pugi::xml_node property : value.child("ExtensionConfig").child("Properties").children("Property"))
      seen += std::string(property.attribute("name").value()).size() + std::string(property.child_value("Value")).size();
  benchmark::DoNotOptimize(seen);
}

void BM_ConfigValueRatio(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  std::vector<VORIWflCMMEditExtensionConfigValue_var> values;
  for (int i = 0; i < n; ++i)
  {
    auto value = Make<VORIWflCMMEditExtensionConfigValue>(&VORIWflCMMFactory::CreateExtensionConfigValue);
    value->SetValue(MakeConfig(i));
    values.push_back(value);
  }
  double library = 0, raw = 0;
  for (auto _ : state)
  {
    auto t0 = std::chrono::steady_clock::now();
    Library(values);
    // Ends the library's span and starts the raw one. The framework's own time covers both sides
    // together, so it cannot give the ratio.
    auto t1 = std::chrono::steady_clock::now();
    Raw(n);
    auto t2 = std::chrono::steady_clock::now();
    library += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
  }
  // Seconds become nanoseconds per value: 0.5 s over 100 iterations of 1,000 values gives 5,000.
  state.counters["ns_per_value"] = library * 1e9 / (static_cast<double>(state.iterations()) * n);
  state.counters["raw_ns_per_value"] = raw * 1e9 / (static_cast<double>(state.iterations()) * n);
  state.counters["ratio"] = raw > 0 ? library / raw : 0;
}
BENCHMARK(BM_ConfigValueRatio)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
