// Change events are fired by every edit: the cost with nobody listening, and
// the cost of a delivery that walks three owners up to its subscriber.

#include <benchmark/benchmark.h>

#include <string>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMValueChangeEvent.h"

// Times FireEvent on a hand-made chain of owned objects, without a subscriber, with one at the
// top, and with a further one outside the chain. The macros turn each interface's operation list
// into a class of stubs, WithParent adds a settable parent, and Owned supplies the metaclass.
// BenchChain links three such objects below a BenchTop, and FireEvent climbs these links through
// GetParent. Callbacks outlive the call that adds them, so each benchmark removes its own before
// its objects go.
#define BENCH_STUB(kind, ret, name, params, args, cv) BENCH_STUB_##kind(ret, name, params, args, cv)
// BENCH_STUB pastes the kind onto its own name to pick one of these macros. A virtual operation
// becomes an override that ignores its arguments and returns a value-initialised result, which for
// an HRESULT is 0, or S_OK. The args come with their own parentheses.
#define BENCH_STUB_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv override                           \
  {                                                     \
    DUNIgnore args;                                     \
    return ret();                                       \
  }
// Default and deleted operations expand to nothing, so the stub class inherits what the interface
// does for them.
#define BENCH_STUB_DEFAULT(ret, name, params, args, cv)
#define BENCH_STUB_DELETED(ret, name, params, args, cv)

namespace
{
class BenchValueBase : public VORIWflCMMValue
{
public:
  DUN_OPS_VORIWflCMMValue(BENCH_STUB)
};
class BenchVariableBase : public VORIWflCMMVariable
{
public:
  DUN_OPS_VORIWflCMMVariable(BENCH_STUB)
};
class BenchParameterBase : public VORIWflCMMParameter
{
public:
  DUN_OPS_VORIWflCMMParameter(BENCH_STUB)
};

// An owned object whose parent the benchmark sets.
template <class Base>
class WithParent : public Base
{
public:
  // Replaces the generated stub, which would report S_OK without setting p, and so gives the walk
  // a real next object.
  HRESULT GetParent(DUNBaseUnknown_var& p) override
  {
    p = parent;
    return S_OK;
  }
  DUNBaseUnknown_var parent;
};

template <class Base, class I>
class Owned final : public WithParent<Base>
{
public:
  static DUNMetaClass* MetaObject()
  {
    // Being static, the string outlives the registration call, and it must stand before meta,
    // whose initialiser uses it.
    static const std::string name = std::string("BenchEventsOwned") + I::ClassName();
    static DUNMetaClass* const meta =
        fct_RetrieveMetaObject(name.c_str(), 1, I::MetaObject(), "DUNNull", "VORWflCMMInterfaces", sizeof(Owned));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }
};

class BenchTop : public DUNBaseUnknown
{
public:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*) { benchmark::DoNotOptimize(event); }
};

// value -> variable -> parameter -> top
struct BenchChain
{
  DUNVar<Owned<BenchValueBase, VORIWflCMMValue>> value =
      DUNVar<Owned<BenchValueBase, VORIWflCMMValue>>::Adopt(new Owned<BenchValueBase, VORIWflCMMValue>);
  DUNVar<Owned<BenchVariableBase, VORIWflCMMVariable>> variable =
      DUNVar<Owned<BenchVariableBase, VORIWflCMMVariable>>::Adopt(new Owned<BenchVariableBase, VORIWflCMMVariable>);
  DUNVar<Owned<BenchParameterBase, VORIWflCMMParameter>> parameter =
      DUNVar<Owned<BenchParameterBase, VORIWflCMMParameter>>::Adopt(
          new Owned<BenchParameterBase, VORIWflCMMParameter>);
  DUNVar<BenchTop> top = DUNVar<BenchTop>::Adopt(new BenchTop);
  BenchChain()
  {
    // The links point upward only, so the parent handles form no cycle and the chain can be
    // released.
    value->parent = variable.get();
    variable->parent = parameter.get();
    parameter->parent = top.get();
  }
};

void BM_FireEventNoSubscriber(benchmark::State& state)
{
  BenchChain chain;
  VORWflCMMValueChangeEvent::State before, after;
  for (auto _ : state)
  {
    HRESULT hr = VORWflCMMValueChangeEvent::FireEvent(chain.value.get(), VORWflCMMValueChangeEvent::KindValue,
                                                      chain.value.get(), nullptr, before, after);
    benchmark::DoNotOptimize(hr);
  }
}
BENCHMARK(BM_FireEventNoSubscriber);

void BM_FireEventSubscriberThreeLevelsUp(benchmark::State& state)
{
  BenchChain chain;
  // The top is both the object listened to and the subscriber. An event fired at the value
  // therefore has to pass the variable and the parameter before it is delivered.
  AddCallback(chain.top.get(), chain.top.get(), VORWflCMMValueChangeEvent::ClassName(), &BenchTop::OnEvent, nullptr);
  VORWflCMMValueChangeEvent::State before, after;
  before.value = "1";
  after.value = "2";
  for (auto _ : state)
  {
    HRESULT hr = VORWflCMMValueChangeEvent::FireEvent(chain.value.get(), VORWflCMMValueChangeEvent::KindValue,
                                                      chain.value.get(), nullptr, before, after);
    benchmark::DoNotOptimize(hr);
  }
  // A callback left registered would outlast this function and change the conditions for
  // benchmarks that run later.
  RemoveSubscriberCallbacks(chain.top.get(), chain.top.get());
}
BENCHMARK(BM_FireEventSubscriberThreeLevelsUp);

// The same, with a callback on an object outside the chain as well: the walk
// cannot stop at the subscriber, and asks the top for an object above it too.
void BM_FireEventSubscriberThreeLevelsUpAndElsewhere(benchmark::State& state)
{
  BenchChain chain;
  DUNVar<BenchTop> elsewhere = DUNVar<BenchTop>::Adopt(new BenchTop);
  AddCallback(chain.top.get(), chain.top.get(), VORWflCMMValueChangeEvent::ClassName(), &BenchTop::OnEvent, nullptr);
  // This object is not reached from the value, so its callback receives none of the events fired
  // here. It only adds a second registration.
  AddCallback(elsewhere.get(), elsewhere.get(), VORWflCMMValueChangeEvent::ClassName(), &BenchTop::OnEvent, nullptr);
  VORWflCMMValueChangeEvent::State before, after;
  before.value = "1";
  after.value = "2";
  for (auto _ : state)
  {
    HRESULT hr = VORWflCMMValueChangeEvent::FireEvent(chain.value.get(), VORWflCMMValueChangeEvent::KindValue,
                                                      chain.value.get(), nullptr, before, after);
    benchmark::DoNotOptimize(hr);
  }
  RemoveSubscriberCallbacks(chain.top.get(), chain.top.get());
  RemoveSubscriberCallbacks(elsewhere.get(), elsewhere.get());
}
BENCHMARK(BM_FireEventSubscriberThreeLevelsUpAndElsewhere);
}  // namespace
