// N Real parameters, each with a range limit and a value with units, as one
// extension configuration's "ParameterList": the configuration writes itself
// into a new element and a new configuration reads it back, through their
// VORIWflCMMParser. Reported per parameter at N = 1,000, 10,000 and 100,000;
// the figure should stay flat.
//
// The parameters are whatever the library registers under
// "VORWflCMMParameter". While no parameter class is registered a stand-in
// that keeps only its name and id takes its place, and the figure then
// measures the configuration's own list handling alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMEditExtensionConfig.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMFactoryBase.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// Measures how an extension configuration writes a long parameter list into a DOM element and
// reads it back. ConfigText makes the XML, and one configuration is filled from it before timing
// starts. Each iteration then writes that configuration into a new document and reads the element
// into a second configuration. The factory refuses the four kinds of object that this path does
// not need. BenchParameter is registered during static initialisation, and just when the name has
// no creation function yet.
class BenchConfigFactory final : public VORWflCMMFactoryBase
{
public:
  HRESULT CreateActivity(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateProcess(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var&) override { return E_NOTIMPL; }
};

// Stands in for the parameter class while none is registered.
class BenchParameter final : public VORIWflCMMParameter
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject("BenchParameter", 1, VORIWflCMMParameter::MetaObject(),
                                                             "DUNNull", "VORBench", sizeof(BenchParameter));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  // The comma operator does the assignment first and then yields S_OK as the result. The getters
  // and setters for id and name below use the same form.
  HRESULT GetParent(DUNBaseUnknown_var& p) override { return (p = nullptr), S_OK; }
  HRESULT SetParent(DUNBaseUnknown_var&) override { return S_OK; }
  HRESULT GetId(DUNUnicodeString& v) override { return (v = _id), S_OK; }
  HRESULT SetId(const DUNUnicodeString& v) override { return (_id = v), S_OK; }
  HRESULT GetName(DUNUnicodeString& v) override { return (v = _name), S_OK; }
  HRESULT SetName(const DUNUnicodeString& v) override { return (_name = v), S_OK; }
  HRESULT GetDescription(DUNUnicodeString&) override { return S_FALSE; }
  HRESULT SetDescription(const DUNUnicodeString&) override { return S_OK; }
  HRESULT GetMode(VORIWflCMMParameter::Mode&) override { return S_OK; }
  HRESULT SetMode(const VORIWflCMMParameter::Mode&) override { return S_OK; }
  HRESULT IsTransient(boolean&) override { return S_OK; }
  HRESULT SetTransient(const boolean&) override { return S_OK; }
  HRESULT GetDisplayName(VORIWflCMMIString_var&) override { return S_FALSE; }
  HRESULT GetShortDescription(VORIWflCMMIString_var&) override { return S_FALSE; }
  HRESULT GetLongDescription(VORIWflCMMIString_var&) override { return S_FALSE; }
  HRESULT GetVariable(VORIWflCMMVariable_var&) override { return S_FALSE; }
  HRESULT SetVariable(VORIWflCMMVariable_var&) override { return S_OK; }
  HRESULT GetAppDataValue(const DUNUnicodeString&, const DUNUnicodeString&, DUNUnicodeString&) override
  {
    return E_FAIL;
  }
  HRESULT GetAppData(DUNListValVORIWflCMMAppData&) override { return E_FAIL; }
  HRESULT RemoveAppDataValue(const DUNUnicodeString&, const DUNUnicodeString&) override { return E_FAIL; }
  HRESULT SetAppDataValue(const DUNUnicodeString&, const DUNUnicodeString&, const DUNUnicodeString&) override
  {
    return E_FAIL;
  }

  // Called through the parser tie registered below. The result for the id is ignored and the name
  // decides: a negative code gives E_FAIL, while S_FALSE still counts as success.
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement* element)
  {
    element->GetAttribute("id", _id);
    return element->GetAttribute("name", _name) < 0 ? E_FAIL : S_OK;
  }
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var& element)
  {
    // A failure on the id is returned at once, and the name is then not written.
    const HRESULT hr = element->SetAttribute("id", _id);
    return hr < 0 ? hr : element->SetAttribute("name", _name);
  }

private:
  DUNUnicodeString _id;
  DUNUnicodeString _name;
};

const bool g_benchParameterOffered = [] {
  // When the library already offers a parameter class, both steps are skipped and the parameters
  // come from the library. Otherwise the first step lets the parser interface be reached on
  // BenchParameter, and the second makes the class creatable under the library's name.
  if (!DUNRegistry::FindCreation("VORWflCMMParameter"))
  {
    DUNFillDictionary(BenchParameter::MetaObject(), VORIWflCMMParser::MetaObject(),
                      &DUNCreateTie<BenchParameter, TIE_VORIWflCMMParser>, nullptr, 1);
    DUNRegistry::RegisterCreation("VORWflCMMParameter", &DUNCreateInstance<BenchParameter>);
  }
  return true;
}();

VORIWflCMMEditExtensionConfig_var NewConfig(VORIWflCMMFactory* factory)
{
  // The factory fills an untyped handle, and the return converts it to the editing interface. The
  // caller that loads the source text tests the result for null.
  DUNBaseUnknown_var object;
  factory->CreateExtensionConfig(object);
  return object;
}

std::string ConfigText(int n)
{
  std::string text = R"(<ExtensionConfig extensionName="acme.solver" extensionWrittenVersion="1"><ParameterList>)";
  // One allocation is enough for the sizes used here. A parameter takes 123 characters plus its
  // index three times, so a five-digit index needs 138, and 99,999 is the last one at n = 100,000.
  // The extra 200 covers the enclosing tags.
  text.reserve(static_cast<size_t>(n) * 140 + 200);
  for (int i = 0; i < n; ++i)
  {
    const std::string k = std::to_string(i);
    // Index 7 gives id "P7", name "p7" and the value text 7.25, so no two parameters are alike.
    text += R"(<Parameter id="P)" + k + R"(" name="p)" + k + R"(" type="Real"><Limit type="range">LB 0 Y UB 1e9 Y</Limit>)" +
            R"(<Value units="mm">)" + k + R"(.25</Value></Parameter>)";
  }
  return text + "</ParameterList></ExtensionConfig>";
}

void BM_ConfigParameterList(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  DUNVar<BenchConfigFactory> factory = DUNVar<BenchConfigFactory>::Adopt(new BenchConfigFactory);
  DUNIDOMDocument_var source;
  DUNIDOMElement_var sourceRoot;
  // Parsing the text is part of the setup. The || stops at the first failure, so the document is
  // asked for its root only after it was created.
  if (VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(ConfigText(n).c_str(), source) != S_OK ||
      source->GetDocumentElement(sourceRoot) != S_OK)
  {
    state.SkipWithError("cannot parse the configuration");
    return;
  }
  VORIWflCMMEditExtensionConfig_var config = NewConfig(factory.get());
  // This configuration is the source for each iteration, so a failed read ends the benchmark
  // before anything is timed.
  if (!config || VORIWflCMMParser_var(config)->Read(factory.get(), sourceRoot) != S_OK)
  {
    state.SkipWithError("cannot read the configuration");
    return;
  }
  double seconds = 0;
  for (auto _ : state)
  {
    const auto start = std::chrono::steady_clock::now();
    DUNIDOMDocument_var document;
    DUNIDOMElement_var root;
    VORWflCMMXMLUtils::CreateDOMDocument(document);
    // The root of the new document serves both steps: the first configuration writes into it and
    // the second reads from it, with no text in between.
    document->CreateElement("ExtensionConfig", root);
    document->AppendChild(root);
    VORIWflCMMEditExtensionConfig_var back = NewConfig(factory.get());
    // The order matters, as the read needs what the write has put under root. If the write fails,
    // || skips the read, and the return leaves the counter unset.
    if (VORIWflCMMParser_var(config)->Write(document, root) != S_OK ||
        VORIWflCMMParser_var(back)->Read(factory.get(), root) != S_OK)
    {
      state.SkipWithError("round trip failed");
      return;
    }
    DUNListValVORIWflCMMParameter parameters;
    // Fetching the list is inside the timed span, so the cost of handing out n parameters is part
    // of the figure.
    back->GetParameters(parameters);
    benchmark::DoNotOptimize(parameters.Size());
    // The clock is read before the document, the second configuration and the list go out of
    // scope, so their release is not in this sum. The framework's own time does include it.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double items = static_cast<double>(state.iterations()) * n;
  // Two seconds over 20 iterations of 10,000 parameters are 200,000 items, or 10,000 ns each. The
  // test avoids a division by zero when no iteration ran.
  state.counters["ns_per_parameter"] = items > 0 ? seconds / items * 1e9 : 0.0;
}
BENCHMARK(BM_ConfigParameterList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
