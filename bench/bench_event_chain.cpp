// A change event on a chain of four real objects, value -> scalar variable
// -> parameter -> the host's activity, that nobody on the chain listens to,
// while another activity of the process has a subscriber to every workflow
// event (so no process-wide "no callbacks at all" shortcut applies). Target:
// at most 60 ns per event. The same without any callback in the process,
// and with a subscriber on the chain's activity, for comparison; FireEvent
// alone, and the value's SetValue that fires it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMValueChangeEvent.h"

namespace
{
template <class I>
DUNVar<I> Create(const char* className)
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, IID_DUNBaseUnknown, &raw) < 0 || !raw) std::abort();
  DUNVar<I> made(DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw)));
  if (!made) std::abort();
  return made;
}

void Require(bool ok, const char* what)
{
  if (ok) return;
  std::fprintf(stderr, "event chain: %s\n", what);
  std::abort();
}

class Listener : public DUNBaseUnknown
{
public:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    ++events;
    benchmark::DoNotOptimize(event);
  }
  long events = 0;
};

struct Chain
{
  VORIWflCMMFlowItem_var activity = Create<VORIWflCMMFlowItem>("VORWflCMMHostActivity");
  VORIWflCMMParameter_var parameter = Create<VORIWflCMMParameter>("VORWflCMMParameter");
  VORIWflCMMScalarVariable_var scalar = Create<VORIWflCMMScalarVariable>("VORWflCMMScalarVariable");
  VORIWflCMMValue_var value = Create<VORIWflCMMValue>("VORWflCMMValue");
  VORIWflCMMFlowItem_var elsewhere = Create<VORIWflCMMFlowItem>("VORWflCMMHostActivity");
  DUNVar<Listener> listener = DUNVar<Listener>::Adopt(new Listener);

  Chain()
  {
    parameter->SetId("P1");
    parameter->SetName("Input");
    scalar->SetValue(value);
    VORIWflCMMVariable_var variable(scalar);
    parameter->SetVariable(variable);
    Require(activity->AddParameter(parameter) == S_OK, "AddParameter");
    // The chain must really be four objects long.
    DUNBaseUnknown_var up;
    value->GetParent(up);
    Require(DUNSameObject(up.get(), scalar.get()), "value's parent");
    variable->GetParent(up);
    Require(DUNSameObject(up.get(), parameter.get()), "variable's parent");
    parameter->GetParent(up);
    Require(DUNSameObject(up.get(), activity.get()), "parameter's parent");
  }
  ~Chain()
  {
    RemoveSubscriberCallbacks(elsewhere.get(), listener.get());
    RemoveSubscriberCallbacks(activity.get(), listener.get());
  }
  void SubscribeElsewhere()
  {
    VORWflCMMCommonUtils::RegisterForAllWorkflowEvents(elsewhere.get(), listener.get(), &Listener::OnEvent);
  }
  void SubscribeOnChain()
  {
    VORWflCMMCommonUtils::RegisterForAllWorkflowEvents(activity.get(), listener.get(), &Listener::OnEvent);
  }
};

// range(0): 0 no callback anywhere, 1 a subscriber elsewhere, 2 a subscriber
// on the chain's activity.
void Subscribe(Chain& chain, long how)
{
  if (how == 1) chain.SubscribeElsewhere();
  if (how == 2) chain.SubscribeOnChain();
}

const char* Label(long how)
{
  return how == 0 ? "no callback in the process" : how == 1 ? "no subscriber on the chain, one elsewhere"
                                                             : "subscriber on the activity";
}

void BM_EventChainFire(benchmark::State& state)
{
  Chain chain;
  Subscribe(chain, state.range(0));
  VORWflCMMValueChangeEvent::State before, after;
  before.value = "1";
  after.value = "2";
  for (auto _ : state)
  {
    HRESULT hr = VORWflCMMValueChangeEvent::FireEvent(chain.value.get(), VORWflCMMValueChangeEvent::KindValue,
                                                      chain.value.get(), nullptr, before, after);
    benchmark::DoNotOptimize(hr);
  }
  if ((state.range(0) == 2) != (chain.listener->events > 0)) std::abort();
  state.SetLabel(Label(state.range(0)));
}
BENCHMARK(BM_EventChainFire)->Arg(0)->Arg(1)->Arg(2);

// The edit that fires the event, alternating two texts so each call changes.
void BM_EventChainSetValue(benchmark::State& state)
{
  Chain chain;
  Subscribe(chain, state.range(0));
  const DUNUnicodeString texts[2] = {DUNUnicodeString("1"), DUNUnicodeString("2")};
  int i = 0;
  for (auto _ : state)
  {
    HRESULT hr = chain.value->SetValue(texts[i ^= 1]);
    benchmark::DoNotOptimize(hr);
  }
  if ((state.range(0) == 2) != (chain.listener->events > 0)) std::abort();
  state.SetLabel(Label(state.range(0)));
}
BENCHMARK(BM_EventChainSetValue)->Arg(0)->Arg(1)->Arg(2);
}  // namespace
