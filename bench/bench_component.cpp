// Costs on the hot path of every model operation: querying an interface the
// object already answered, copying smart pointers and lists, resolving weak
// references, firing into an empty callback table.

#include <benchmark/benchmark.h>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "DUNWeakRef.h"

// Each operation list gives a method's return type, name, parameters, the arguments that pass them
// on and its qualifier; an empty last field means the method is not const.
#define DUN_OPS_IBenchRead(OP) OP(VIRTUAL, int, Get, (), (), const)
DUN_DECLARE_INTERFACE(IBenchRead, DUNBaseUnknown)
#define DUN_OPS_IBenchEdit(OP) OP(VIRTUAL, void, Set, (int v), (v), )
DUN_DECLARE_INTERFACE(IBenchEdit, IBenchRead)
#define DUN_OPS_IBenchNever(OP) OP(VIRTUAL, int, Never, (), (), )
DUN_DECLARE_INTERFACE(IBenchNever, DUNBaseUnknown)

namespace
{
// Derives from none of the bench interfaces. Its plain Get and Set have the names and signatures
// the interfaces declare, and the tie registered below connects the two.
class BenchThing : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  int Get() const { return _v; }
  void Set(int v) { _v = v; }

private:
  int _v = 1;
};
}  // namespace
DUNImplementClass(BenchThing, 1, nullptr, "DUNNull")

namespace
{
// Runs during static initialisation, before main starts a benchmark. Only IBenchEdit is entered;
// IBenchRead is its base, and IBenchNever is left out on purpose for the query that must fail.
const bool g_registered = [] {
  DUNFillDictionary(BenchThing::MetaObject(), IBenchEdit::MetaObject(), &DUNCreateTie<BenchThing, TIE_IBenchEdit>,
                    nullptr, 1);
  DUNFillDictionary::RegisterFunctionCreation("BenchThing", &DUNCreateInstance<BenchThing>);
  return true;
}();

DUNBaseUnknown_var MakeThing()
{
  return DUNBaseUnknown_var::Adopt(new BenchThing);
}

void BM_QueryHeldInterface(benchmark::State& state)
{
  DUNBaseUnknown_var obj = MakeThing();
  // Holding this pointer means the interface has been answered before the loop starts, so the
  // first query is not in the measurement.
  IBenchRead_var warm = obj;
  for (auto _ : state)
  {
    void* p = nullptr;
    obj->QueryInterface(IID_IBenchRead, &p);
    benchmark::DoNotOptimize(p);
    // Gives back the reference the query handed out; without it the count would grow with each
    // iteration and the object would never be freed.
    static_cast<IBenchRead*>(p)->Release();
  }
}
BENCHMARK(BM_QueryHeldInterface);

// The event walk asks each object for interfaces it mostly does not offer.
void BM_QueryNotOffered(benchmark::State& state)
{
  DUNBaseUnknown_var obj = MakeThing();
  IBenchRead_var warm = obj;
  for (auto _ : state)
  {
    void* p = nullptr;
    HRESULT hr = obj->QueryInterface(IID_IBenchNever, &p);
    benchmark::DoNotOptimize(hr);
  }
}
BENCHMARK(BM_QueryNotOffered);

// Each iteration also creates and destroys the object, so the result is the cost of all three
// steps, not of the query alone.
void BM_FirstQueryOfNewObject(benchmark::State& state)
{
  for (auto _ : state)
  {
    DUNBaseUnknown_var obj = MakeThing();
    IBenchEdit_var edit = obj;
    benchmark::DoNotOptimize(edit.get());
  }
}
BENCHMARK(BM_FirstQueryOfNewObject);

void BM_VarCopy(benchmark::State& state)
{
  IBenchRead_var a = MakeThing();
  for (auto _ : state)
  {
    IBenchRead_var b = a;
    benchmark::DoNotOptimize(b.get());
  }
}
BENCHMARK(BM_VarCopy);

// One iteration copies and destroys a list of 1000 different objects, so the reported time is per
// list, not per element.
void BM_ListCopy(benchmark::State& state)
{
  DUNListValIBenchRead list;
  for (int i = 0; i < 1000; ++i) list.Append(IBenchRead_var(MakeThing()));
  for (auto _ : state)
  {
    DUNListValIBenchRead copy = list;
    benchmark::DoNotOptimize(copy.Size());
  }
}
BENCHMARK(BM_ListCopy);

// obj keeps the target alive, so each resolve succeeds. The resolved pointer carries its own
// reference, released in the loop; the weak reference is counted separately and released once at
// the end.
void BM_WeakRefResolve(benchmark::State& state)
{
  DUNBaseUnknown_var obj = MakeThing();
  DUNSysWeakRef* weak = obj->GetComponentWeakRef();
  for (auto _ : state)
  {
    DUNBaseUnknown* p = weak->GetComponent();
    benchmark::DoNotOptimize(p);
    p->Release();
  }
  weak->Release();
}
BENCHMARK(BM_WeakRefResolve);

void BM_DispatchWithNoCallback(benchmark::State& state)
{
  DUNBaseUnknown_var obj = MakeThing();
  int event = 0;
  for (auto _ : state) DUNDispatchCallbacks(obj, "BenchEvent", &event);
}
BENCHMARK(BM_DispatchWithNoCallback);
}  // namespace
