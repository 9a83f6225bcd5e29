// What the platform remembers to answer queries fast, and the cases that must
// not see a stale answer: failed queries kept per class record, the first of
// several interfaces kept per class record, answers and adapters kept inside
// the object, and the callback table's marks on its publishers.

#include <gtest/gtest.h>

#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"

// Drives interface queries and callback registration through a few small classes and checks that
// remembered answers follow the registry. A CacheThing starts out offering ICacheA; tests add or
// withdraw other interfaces inside a DUNRegistrationScope, whose end puts the registry back, so
// one test's changes do not reach the next. Single queries go through Query and ordered ones
// through FirstOf with kList, and both hand the caller an owned reference. Two global counters
// show how many queries reached an object and whether objects were freed. The callback tests at
// the end compare the publisher counters with values read at their start.
#define DUN_OPS_ICacheA(OP) OP(VIRTUAL, int, A, (), (), )
// Each interface is a pair: a DUN_OPS_ list of its methods and a declaration of the same name. The
// tests then rely on names formed from it, such as IID_ICacheA, TIE_ICacheA and ICacheA_var.
DUN_DECLARE_INTERFACE(ICacheA, DUNBaseUnknown)
#define DUN_OPS_ICacheB(OP) OP(VIRTUAL, int, B, (), (), )
DUN_DECLARE_INTERFACE(ICacheB, DUNBaseUnknown)
#define DUN_OPS_ICacheC(OP) OP(VIRTUAL, int, C, (), (), )
DUN_DECLARE_INTERFACE(ICacheC, DUNBaseUnknown)
#define DUN_OPS_ICacheD(OP) OP(VIRTUAL, int, D, (), (), )
DUN_DECLARE_INTERFACE(ICacheD, DUNBaseUnknown)
#define DUN_OPS_ICacheExt(OP) OP(VIRTUAL, int, Ext, (), (), )
DUN_DECLARE_INTERFACE(ICacheExt, DUNBaseUnknown)
#define DUN_OPS_ICacheExt2(OP) OP(VIRTUAL, int, Ext2, (), (), )
DUN_DECLARE_INTERFACE(ICacheExt2, DUNBaseUnknown)

// Many interfaces, for a class record that resolves more than a handful.
#define CACHE_MANY(X) X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19)
#define CACHE_DECLARE_MANY(n)                                      \
  DUN_DECLARE_INTERFACE(ICacheMany##n, DUNBaseUnknown)
#define DUN_OPS_ICacheMany(OP) OP(VIRTUAL, int, M, (), (), )
#define DUN_OPS_ICacheMany0 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany1 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany2 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany3 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany4 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany5 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany6 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany7 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany8 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany9 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany10 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany11 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany12 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany13 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany14 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany15 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany16 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany17 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany18 DUN_OPS_ICacheMany
#define DUN_OPS_ICacheMany19 DUN_OPS_ICacheMany
CACHE_MANY(CACHE_DECLARE_MANY)

namespace
{
// Shared by all instances and never cleared on its own: a test that reads it sets it to 0 just
// before the call it measures.
int g_queries = 0;  // queries that reached CacheThing::QueryInterface
// Compared with a value read at the start of a test, not with zero. Derived classes count too,
// through the base constructors.
int g_alive = 0;    // CacheThing and CacheExtension instances

// Serves ICacheA by an adapter; everything else only when a test registers it.
// Its query is counted, and an instance can be told to refuse ICacheB.
class CacheThing : public DUNBaseUnknown
{
  // Gives the class a record of its own, reached by MetaObject() and completed by
  // DUNImplementClass below. A class that leaves this out reports its base's record, which some
  // tests further down depend on.
  DUNDeclareClass
public:
  CacheThing() { ++g_alive; }
  ~CacheThing() override { --g_alive; }

  using DUNBaseUnknown::QueryInterface;
  // Counts before it decides, so refused queries are counted as well. What is not refused here
  // goes to the base class, which answers from the registrations.
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    ++g_queries;
    // Compares addresses, not contents: a caller has to pass the IID_ICacheB object itself, a copy
    // would not match. The refusal belongs to this one instance, so its class can offer ICacheB
    // while this object does not.
    if (refuseB && &iid == &IID_ICacheB)
    {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return DUNBaseUnknown::QueryInterface(iid, out);
  }

  // The returned numbers differ from method to method (1 to 5 here, 6 and 7 in the extension, 8
  // and 9 in the classes further down), so a test can tell from the number which implementation it
  // reached.
  int A() { return 1; }
  int B() { return 2; }
  int C() { return 3; }
  int D() { return 4; }
  int M() { return 5; }
  bool refuseB = false;
};

// Inherits CacheThing's adapters, so its adapters share their class records.
class CacheDerived : public CacheThing
{
  // A record of its own lets a test register an interface for CacheDerived without offering it on
  // CacheThing.
  DUNDeclareClass
};

// Attached to objects by the class name "CacheThing", not by inheritance. Instances are made
// through DUNCreateExtensionInstance when a query needs one, and they die with the object they
// extend.
class CacheExtension : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  CacheExtension() { ++g_alive; }
  ~CacheExtension() override { --g_alive; }
  int Ext() { return 6; }
  int Ext2() { return 7; }
};

// Inherits both methods and the counting, but has its own record, so one object can carry two
// separate extension instances at once.
class CacheExtension2 : public CacheExtension
{
  DUNDeclareClass
};
}  // namespace

// The number 1 goes with the implementation classes and 2 with the extensions, whose last argument
// names the class they extend. CacheDerived passes CacheThing's record as its base, which is why
// it also offers what is registered on CacheThing.
DUNImplementClass(CacheThing, 1, nullptr, "DUNNull")
DUNImplementClass(CacheDerived, 1, CacheThing::MetaObject(), "DUNNull")
DUNImplementClass(CacheExtension, 2, nullptr, "CacheThing")
DUNImplementClass(CacheExtension2, 2, nullptr, "CacheThing")

namespace
{
// Runs during static initialisation, before the tests and outside any DUNRegistrationScope, so
// ICacheA stays offered for the whole run unless a test withdraws it within a scope.
const bool g_registered = [] {
  DUNFillDictionary(CacheThing::MetaObject(), ICacheA::MetaObject(), &DUNCreateTie<CacheThing, TIE_ICacheA>, nullptr,
                    1);
  return true;
}();

// Asks for one interface and returns it as an owned pointer, or null when the object is null or
// the query fails. The ID and the cast both come from I, so they cannot drift apart.
template <class I>
DUNVar<I> Query(DUNBaseUnknown* o)
{
  void* p = nullptr;
  // Failure codes are negative, hence the test for less than zero. The null check has to come
  // first because the call goes through o.
  if (!o || o->QueryInterface(I::ClassId(), &p) < 0) return nullptr;
  // A successful query has already added a reference for the caller. Adopt takes that one over
  // without adding another; a plain copy would leave one too many and the object would not be
  // freed.
  return DUNVar<I>::Adopt(static_cast<I*>(p));
}

// A new object starts with one reference, which Adopt takes over, so GetRefCount() is 1 for a
// thing held just by its test.
DUNVar<CacheThing> MakeThing() { return DUNVar<CacheThing>::Adopt(new CacheThing); }

// Call this with a DUNRegistrationScope open. Outside one the registration would outlast the test,
// and tests that expect ICacheB to be refused would fail.
void OfferB() { DUNRegistry::AddInterface(CacheThing::MetaObject(), IID_ICacheB, &DUNCreateTie<CacheThing, TIE_ICacheB>); }
void OfferC() { DUNRegistry::AddInterface(CacheThing::MetaObject(), IID_ICacheC, &DUNCreateTie<CacheThing, TIE_ICacheC>); }

// The list FirstOf is asked for; it lives as long as the process.
const DUNIID* const kList[] = {&IID_ICacheD, &IID_ICacheB, &IID_ICacheC, &IID_ICacheA};
// Must match the number of entries in kList. The positions are what FirstOf returns: ICacheD 0,
// ICacheB 1, ICacheC 2, ICacheA 3. ICacheD is not registered by any test here, so the search has
// to get past a refusal first, and ICacheA comes last, so B or C wins over it whenever offered.
constexpr int kListSize = 4;

// Returns the position in kList of the interface that answered, or -1, and puts the owned answer
// in face. The position is also the caller's guide to the type: face may be cast to ICacheB after
// a 1, to ICacheC after a 2 and to ICacheA after a 3.
int FirstOf(DUNBaseUnknown* o, DUNBaseUnknown_var& face)
{
  void* p = nullptr;
  int i = DUNQueryFirstOf(o, kList, kListSize, &p);
  // The assignment releases whatever face held from an earlier call. On a miss p is null, so face
  // is cleared and does not keep the previous answer.
  face = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(p));
  return i;
}
}  // namespace

// --- failed queries -----------------------------------------------------------------

TEST(QueryCache, AFailedQueryIsForgottenWhenTheRegistryChanges)
{
  ASSERT_TRUE(g_registered);
  DUNVar<CacheThing> thing = MakeThing();
  EXPECT_FALSE(Query<ICacheB>(thing)) << "asked and refused: the refusal is kept";
  EXPECT_FALSE(Query<ICacheB>(thing));
  {
    DUNRegistrationScope scope;
    OfferB();
    // The two refusals above are remembered for the class. Unless the registration drops that
    // memory, this query would still come back null.
    ICacheB_var b = Query<ICacheB>(thing);
    ASSERT_TRUE(b) << "a registration made after the refusal is seen";
    EXPECT_EQ(2, b->B());
    EXPECT_TRUE(Query<ICacheB>(MakeThing()));
  }
  // A new object is needed here: thing already holds its ICacheB adapter and would answer from it,
  // as the next check shows.
  EXPECT_FALSE(Query<ICacheB>(MakeThing())) << "and so is its withdrawal";
  EXPECT_TRUE(Query<ICacheB>(thing)) << "an object keeps what it has answered";
}

// An extension is registered against a class name, not on CacheThing's own record, so this is a
// second way in which a remembered refusal can become outdated.
TEST(QueryCache, AnExtensionRegisteredAfterARefusalIsSeen)
{
  DUNVar<CacheThing> thing = MakeThing();
  // Has to come before the registration, since it is what plants the refusal.
  EXPECT_FALSE(Query<ICacheExt>(thing));
  DUNRegistrationScope scope;
  DUNFillDictionary(CacheExtension::MetaObject(), ICacheExt::MetaObject(), "CacheThing",
                    &DUNCreateTie<CacheExtension, TIE_ICacheExt>, &DUNCreateExtensionInstance<CacheExtension>);
  ICacheExt_var ext = Query<ICacheExt>(thing);
  ASSERT_TRUE(ext);
  EXPECT_EQ(6, ext->Ext());
}

// Twenty interfaces on one record make its memory hold far more entries than the other tests do,
// with answers and refusals mixed.
TEST(QueryCache, AClassRecordResolvingManyInterfacesAnswersEachRightly)
{
  DUNRegistrationScope scope;
  // Every other one offered, the rest asked for and refused, then all asked again.
#define CACHE_OFFER_EVEN(n)                                                                                      \
  if (n % 2 == 0)                                                                                                \
    DUNRegistry::AddInterface(CacheThing::MetaObject(), IID_ICacheMany##n, &DUNCreateTie<CacheThing, TIE_ICacheMany##n>);
  CACHE_MANY(CACHE_OFFER_EVEN)
#undef CACHE_OFFER_EVEN
  DUNVar<CacheThing> thing = MakeThing();
  // The first round meets each interface for the first time; the second asks again when ten
  // answers and ten refusals are already known. For example 3 must be refused and 4 answered in
  // both rounds.
  for (int round = 0; round < 2; ++round)
  {
#define CACHE_EXPECT(n) EXPECT_EQ(n % 2 == 0, static_cast<bool>(Query<ICacheMany##n>(thing))) << n;
    CACHE_MANY(CACHE_EXPECT)
#undef CACHE_EXPECT
  }
  // Neither belongs to the twenty: ICacheA was registered at start-up and ICacheD never, so a
  // well-filled record must still tell other interfaces apart.
  EXPECT_TRUE(Query<ICacheA>(thing));
  EXPECT_FALSE(Query<ICacheD>(thing));
}

// --- the first of several interfaces -------------------------------------------------------

TEST(QueryFirstOf, AnswersTheFirstOfferedInListOrderWithAReference)
{
  DUNVar<CacheThing> thing = MakeThing();
  DUNBaseUnknown_var face;
  EXPECT_EQ(3, FirstOf(thing, face)) << "only ICacheA is offered";
  ASSERT_TRUE(face);
  // The object keeps its adapter, so both ways of asking must yield the same address. The cast
  // brings both sides to one base type, as the pointers are compared and not the contents.
  EXPECT_EQ(static_cast<DUNBaseUnknown*>(Query<ICacheA>(thing).get()), face.get()) << "what the query answers";
  EXPECT_EQ(1, static_cast<ICacheA*>(face.get())->A());
  EXPECT_EQ(thing.get(), face->GetImpl(0));
  // Let go before the count is read, so that what remains is the reference held by thing. A
  // reference that the query added but did not hand over would show as a higher number.
  face = nullptr;
  EXPECT_EQ(1u, thing->GetRefCount()) << "the caller's reference, and only that";

  DUNRegistrationScope scope;
  // C is registered before B on purpose: the result 1 then shows that the order of the list
  // decides, not the order of registration.
  OfferC();
  OfferB();
  EXPECT_EQ(1, FirstOf(thing, face)) << "B comes before C and A in the list";
  ASSERT_TRUE(face);
  EXPECT_EQ(2, static_cast<ICacheB*>(face.get())->B());
}

TEST(QueryFirstOf, LaterObjectsOfTheClassAreAskedOnce)
{
  DUNRegistrationScope scope;  // a class state of its own, whatever ran before
  OfferC();
  DUNBaseUnknown_var face;
  // A throwaway object teaches the class which entries of the list it offers: D and B refused, C
  // answered.
  EXPECT_EQ(2, FirstOf(MakeThing(), face));
  DUNVar<CacheThing> second = MakeThing();
  // Cleared after second is made and right before the call, so just that call is measured.
  g_queries = 0;
  EXPECT_EQ(2, FirstOf(second, face));
  // Asking D, B and C in turn would make 3 queries. One means that the known refusals were skipped
  // for an object that had never been asked, while C still went through the object's own
  // QueryInterface.
  EXPECT_EQ(1, g_queries) << "only the interface that answers";
  EXPECT_EQ(3, static_cast<ICacheC*>(face.get())->C());
}

TEST(QueryFirstOf, NoneOfferedAnswersMinusOneAndNull)
{
  DUNRegistrationScope scope;
  // Takes away the start-up registration, so nothing in kList is offered. The surrounding scope
  // brings it back for the tests that follow.
  DUNRegistry::WithdrawInterface(CacheThing::MetaObject(), IID_ICacheA);
  DUNBaseUnknown_var face;
  // A new object in each round: the first finds out that nothing is offered, the second can be
  // answered from what the class remembers. Both must give the same result.
  for (int i = 0; i < 2; ++i)
  {
    // Starts from a non-null value, so the null found afterwards proves that the call wrote it.
    void* p = reinterpret_cast<void*>(1);
    DUNVar<CacheThing> thing = MakeThing();
    EXPECT_EQ(-1, DUNQueryFirstOf(thing, kList, kListSize, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(1u, thing->GetRefCount());
  }
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(-1, DUNQueryFirstOf(nullptr, kList, kListSize, &p));
  EXPECT_EQ(nullptr, p);
  // An empty list is a miss as well, and a null place for the answer also gives -1.
  EXPECT_EQ(-1, DUNQueryFirstOf(MakeThing(), kList, 0, &p));
  EXPECT_EQ(-1, DUNQueryFirstOf(MakeThing(), kList, kListSize, nullptr));
}

TEST(QueryFirstOf, ARegistrationAfterTheClassWasAskedIsSeen)
{
  DUNRegistrationScope outer;
  // With ICacheA gone the class begins with no answer for any entry, which is the state that must
  // not stick once something is registered.
  DUNRegistry::WithdrawInterface(CacheThing::MetaObject(), IID_ICacheA);
  DUNVar<CacheThing> old = MakeThing();
  DUNBaseUnknown_var face;
  EXPECT_EQ(-1, FirstOf(old, face));
  EXPECT_EQ(-1, FirstOf(MakeThing(), face)) << "the class now answers from what it remembers";
  {
    // Nested, so that its end undoes the offers of C and B while the withdrawal made in the outer
    // scope stays in force.
    DUNRegistrationScope inner;
    OfferC();
    EXPECT_EQ(2, FirstOf(old, face)) << "an object asked before the registration";
    EXPECT_EQ(2, FirstOf(MakeThing(), face)) << "and a new one";
    // The class has just learnt position 2. Registering B must discard that as well, not merely
    // earlier misses, or the next new object would still answer C.
    OfferB();
    EXPECT_EQ(1, FirstOf(MakeThing(), face)) << "an interface earlier in the list, registered later";
  }
  // Expects -1 and not 3: the inner scope goes back to the state at its own start, when ICacheA
  // was already withdrawn.
  EXPECT_EQ(-1, FirstOf(MakeThing(), face)) << "withdrawn again when the scope ends";
}

TEST(QueryFirstOf, AnObjectKeepsTheAnswersItMadeBeforeAWithdrawal)
{
  DUNVar<CacheThing> early = MakeThing();
  DUNBaseUnknown_var face;
  {
    DUNRegistrationScope scope;
    OfferB();
    // Makes early create and keep an ICacheB adapter while the interface is offered. The
    // registration ends with the scope, the adapter does not.
    ASSERT_TRUE(Query<ICacheB>(early));
  }
  // The class answers A only now, and learns that from a new object.
  EXPECT_EQ(3, FirstOf(MakeThing(), face));
  // The second new object can be answered from the class's memory, so the 3 is settled before
  // early is asked.
  EXPECT_EQ(3, FirstOf(MakeThing(), face));
  // If the class's remembered 3 were applied to early, it would contradict a direct query, which
  // still finds B. An object's own adapters take precedence over what its class has learnt.
  EXPECT_EQ(1, FirstOf(early, face)) << "as its own query answers: B before A";
  EXPECT_EQ(2, static_cast<ICacheB*>(face.get())->B());
}

// What the class remembers is a hint, and the object's own QueryInterface has the last word.
TEST(QueryFirstOf, AnObjectThatRefusesWhatItsClassOffersIsAskedInTurn)
{
  DUNRegistrationScope scope;
  OfferB();
  OfferC();
  DUNBaseUnknown_var face;
  // Teaches the class that position 1 answers, so that the next object starts from an expectation
  // it will not meet.
  EXPECT_EQ(1, FirstOf(MakeThing(), face));
  DUNVar<CacheThing> refusing = MakeThing();
  refusing->refuseB = true;
  // Traced through the list: D is not offered, B is refused by this instance although its class
  // offers it, and C answers at position 2.
  EXPECT_EQ(2, FirstOf(refusing, face)) << "the next one it offers";
  EXPECT_EQ(3, static_cast<ICacheC*>(face.get())->C());
}

TEST(QueryFirstOf, ThroughAnExtensionAnswersForTheExtendedObject)
{
  DUNRegistrationScope scope;
  DUNFillDictionary(CacheExtension::MetaObject(), ICacheExt::MetaObject(), "CacheThing",
                    &DUNCreateTie<CacheExtension, TIE_ICacheExt>, &DUNCreateExtensionInstance<CacheExtension>);
  DUNVar<CacheThing> thing = MakeThing();
  ICacheExt_var ext = Query<ICacheExt>(thing);
  ASSERT_TRUE(ext);
  DUNBaseUnknown_var face;
  // The first round asks with nothing remembered for the extension and its adapter, the second
  // after they have been asked once.
  for (int i = 0; i < 2; ++i)
  {
    // GetImpl(1) leads from the adapter to the extension instance, GetImpl(0) to the extended
    // object. CacheExtension itself has no entry of kList registered, so the 3 has to come from
    // thing.
    EXPECT_EQ(3, FirstOf(ext->GetImpl(1), face)) << "the extension instance itself";
    EXPECT_EQ(thing.get(), face->GetImpl(0));
    EXPECT_EQ(3, FirstOf(ext, face)) << "its adapter";
  }
}

TEST(QueryFirstOf, AdaptersOfOneRecordServingDifferentClassesAnswerEachForItsOwn)
{
  DUNRegistrationScope scope;
  // Offered on the derived record alone, but with CacheThing's adapter type, since CacheDerived
  // inherits B() from it.
  DUNRegistry::AddInterface(CacheDerived::MetaObject(), IID_ICacheB, &DUNCreateTie<CacheThing, TIE_ICacheB>);
  DUNVar<CacheThing> base = MakeThing();
  DUNVar<CacheThing> derived = DUNVar<CacheThing>::Adopt(new CacheDerived);
  ICacheA_var baseA = Query<ICacheA>(base);
  ICacheA_var derivedA = Query<ICacheA>(derived);
  ASSERT_TRUE(baseA && derivedA);
  // The precondition of the test: both adapters report one record although the objects behind them
  // belong to different classes. An answer remembered under the adapter's record alone would be
  // wrong for one of them.
  ASSERT_EQ(baseA->GetMetaObject(), derivedA->GetMetaObject()) << "one adapter record";
  DUNBaseUnknown_var face;
  // The two are asked alternately, so an answer stored for one would surface in the other: 3 for
  // the base object, 1 for the derived one.
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(3, FirstOf(baseA, face));
    EXPECT_EQ(1, FirstOf(derivedA, face)) << "the derived class offers B as well";
  }
  // From here a new CacheThing offers nothing in the list, while derived still offers B and base
  // still holds the adapter made earlier. That gives three different results, 1, -1 and 3, in each
  // round.
  DUNRegistry::WithdrawInterface(CacheThing::MetaObject(), IID_ICacheA);
  ICacheB_var derivedB = Query<ICacheB>(derived);
  ASSERT_TRUE(derivedB);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(1, FirstOf(derivedB, face));
    EXPECT_EQ(-1, FirstOf(MakeThing(), face));
    EXPECT_EQ(3, FirstOf(baseA, face)) << "the object keeps the adapter it answered";
  }
}

namespace
{
// No record of its own, like many helpers: it reports the base record, and
// answers ICacheB by itself.
class AnswersBByItself : public ICacheB
{
public:
  int B() override { return 8; }
  using ICacheB::QueryInterface;
  // Hands out the object itself, with no adapter and no registration, so the registry knows
  // nothing of this answer.
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (&iid != &IID_ICacheB) return ICacheB::QueryInterface(iid, out);
    // The caller adopts the result, so the reference has to be added here. Without it, releasing
    // the answer would use up the object's own reference.
    AddRef();
    *out = static_cast<ICacheB*>(this);
    return S_OK;
  }
};
}  // namespace

namespace
{
// Reports CacheThing's record, but answers ICacheB by itself.
class CacheThingAnsweringB : public CacheThing
{
public:
  using CacheThing::QueryInterface;
  // CacheThing does not derive from ICacheB, so what is handed out is the object's DUNBaseUnknown
  // part. The test therefore compares face with the object and makes no ICacheB call through it.
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (&iid != &IID_ICacheB) return CacheThing::QueryInterface(iid, out);
    AddRef();
    *out = static_cast<DUNBaseUnknown*>(this);
    return S_OK;
  }
  int B() { return 9; }
};
}  // namespace

TEST(QueryFirstOf, ATypeSharingItsBasesRecordAnswersForItself)
{
  DUNVar<CacheThing> base = MakeThing();
  DUNVar<CacheThing> sharing = DUNVar<CacheThing>::Adopt(new CacheThingAnsweringB);
  // One record, two C++ types: the record alone is not enough to decide whose remembered answer
  // applies.
  ASSERT_EQ(base->GetMetaObject(), sharing->GetMetaObject());
  DUNBaseUnknown_var face;
  // The base object goes first, so position 3 is known for the shared record before the other type
  // is asked. In the second round it is asked again after the other type has answered 1.
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(3, FirstOf(base, face));
    EXPECT_EQ(1, FirstOf(sharing, face));
    EXPECT_EQ(sharing.get(), face.get());
  }
}

TEST(QueryFirstOf, ObjectsWithoutARecordOfTheirOwnAnswerEachForItself)
{
  DUNBaseUnknown_var plain = DUNBaseUnknown_var::Adopt(new DUNBaseUnknown);
  DUNBaseUnknown_var answering = DUNBaseUnknown_var::Adopt(new AnswersBByItself);
  // Neither class declares a record, so both report the one of DUNBaseUnknown. An answer
  // remembered there would spread to unrelated classes: -1 for plain must not hide the 1 of
  // answering, nor the other way round.
  ASSERT_EQ(plain->GetMetaObject(), answering->GetMetaObject());
  DUNBaseUnknown_var face;
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(-1, FirstOf(plain, face));
    EXPECT_EQ(1, FirstOf(answering, face));
    EXPECT_EQ(8, static_cast<ICacheB*>(face.get())->B());
  }
}

// --- what an object keeps inside it -------------------------------------------------------

TEST(ObjectData, ManyAdaptersAndExtensionsAreKeptAndDieWithTheObject)
{
  const int before = g_alive;
  {
    DUNRegistrationScope scope;
    OfferB();
    OfferC();
    DUNFillDictionary(CacheExtension::MetaObject(), ICacheExt::MetaObject(), "CacheThing",
                      &DUNCreateTie<CacheExtension, TIE_ICacheExt>, &DUNCreateExtensionInstance<CacheExtension>);
    DUNFillDictionary(CacheExtension2::MetaObject(), ICacheExt2::MetaObject(), "CacheThing",
                      &DUNCreateTie<CacheExtension2, TIE_ICacheExt2>, &DUNCreateExtensionInstance<CacheExtension2>);
    // Declared after the scope and therefore destroyed before it, while the registrations it was
    // built from are still in place.
    DUNVar<CacheThing> thing = MakeThing();
    std::vector<DUNBaseUnknown*> first;
    for (int round = 0; round < 2; ++round)
    {
      // The smart pointers are temporary and let go at once. The raw pointers stay usable because
      // thing keeps its adapters and extensions as long as it lives.
      std::vector<DUNBaseUnknown*> seen = {Query<ICacheA>(thing).get(), Query<ICacheB>(thing).get(),
                                           Query<ICacheC>(thing).get(), Query<ICacheExt>(thing).get(),
                                           Query<ICacheExt2>(thing).get()};
      for (DUNBaseUnknown* p : seen)
      {
        ASSERT_NE(nullptr, p);
        // This holds for the two extension interfaces too: their adapters lead past the extension
        // instance to the extended object.
        EXPECT_EQ(thing.get(), p->GetImpl(0));
      }
      if (round == 0)
        first = seen;
      else
        EXPECT_EQ(first, seen) << "the same adapters the second time";
    }
    // One CacheThing, one CacheExtension and one CacheExtension2. Adapters are not counted, and a
    // second round that made new extensions would give 5.
    EXPECT_EQ(before + 3, g_alive) << "the object and its two extensions";
    // What the object keeps inside it must not hold a reference on it, or the count would never
    // reach zero and the object would never die.
    EXPECT_EQ(1u, thing->GetRefCount());
  }
  EXPECT_EQ(before, g_alive);
}

// --- the callback table's marks ---------------------------------------------------------------

namespace
{
class CacheListener : public DUNBaseUnknown
{
public:
  void OnEvent(DUNBaseUnknown* publisher, int* event, void*)
  {
    ++calls;
    if (removeOthers) RemoveSubscriberCallbacks(publisher, removeOthers);
    (void)event;
  }
  int calls = 0;
  DUNBaseUnknown* removeOthers = nullptr;
};
}  // namespace

TEST(CallbackMarks, APublisherIsMarkedWhileItHasCallbacksAndCounted)
{
  DUNVar<CacheThing> pub = MakeThing();
  ICacheA_var adapter = Query<ICacheA>(pub);
  DUNVar<CacheListener> sub = DUNVar<CacheListener>::Adopt(new CacheListener);
  // The counters cover the whole process, so the test works with differences from these values.
  const long publishers = DUNCallbackPublisherCount.load();
  const unsigned long changes = DUNCallbackPublisherChanges.load();
  EXPECT_FALSE(pub->DUNIsPublisher());

  // Registered through an adapter on purpose: the entry must end up with the object behind it. A
  // result of 0 would mean that nothing was registered.
  unsigned long id = AddCallback(adapter, sub.get(), "CacheEvent", &CacheListener::OnEvent, nullptr);
  ASSERT_NE(0u, id);
  EXPECT_TRUE(pub->DUNIsPublisher()) << "on the implementation object, whatever it was registered through";
  EXPECT_FALSE(sub->DUNIsPublisher()) << "a subscriber is no publisher";
  EXPECT_TRUE(DUNHasCallbacks(adapter));
  EXPECT_EQ(publishers + 1, DUNCallbackPublisherCount.load());
  EXPECT_NE(changes, DUNCallbackPublisherChanges.load());

  const unsigned long afterAdd = DUNCallbackPublisherChanges.load();
  // Uses the object itself this time. It counts as the same publisher as the adapter above, so
  // neither counter moves.
  AddCallback(pub, sub.get(), "OtherEvent", &CacheListener::OnEvent, nullptr);
  EXPECT_EQ(publishers + 1, DUNCallbackPublisherCount.load()) << "one publisher, two callbacks";
  EXPECT_EQ(afterAdd, DUNCallbackPublisherChanges.load()) << "the set of publishers is the same";

  // The id came from a registration through the adapter and is removed through the object. The
  // return value is the number of entries removed; "OtherEvent" remains, so the mark stays.
  EXPECT_EQ(1, RemoveCallback(pub, id));
  EXPECT_TRUE(pub->DUNIsPublisher());
  // Takes away the last entry, and with it the mark and the place in the publisher count.
  EXPECT_EQ(1, RemoveSubscriberCallbacks(pub, sub.get()));
  EXPECT_FALSE(pub->DUNIsPublisher());
  EXPECT_FALSE(DUNHasCallbacks(pub));
  EXPECT_EQ(publishers, DUNCallbackPublisherCount.load());

  // The subscriber's death removes its entries and the mark with them.
  CacheListener* dying = new CacheListener;
  AddCallback(pub, dying, "CacheEvent", &CacheListener::OnEvent, nullptr);
  EXPECT_TRUE(pub->DUNIsPublisher());
  // Drops the sole reference, so the listener is destroyed here; the callback table holds none of
  // its own. Its entries have to go with it, or a later dispatch would call a destroyed object.
  dying->Release();
  EXPECT_FALSE(pub->DUNIsPublisher());
  EXPECT_EQ(publishers, DUNCallbackPublisherCount.load());
}

TEST(CallbackMarks, ManyCallbacksOnOnePublisherLosingSomeDuringADispatch)
{
  struct Remover : DUNBaseUnknown
  {
    // Removes the victims while the dispatch that called it is still running. The list is cleared
    // afterwards, so the second dispatch removes nothing.
    void OnEvent(DUNBaseUnknown* publisher, int*, void*)
    {
      ++calls;
      for (DUNBaseUnknown* s : victims) RemoveSubscriberCallbacks(publisher, s);
      victims.clear();
    }
    int calls = 0;
    std::vector<DUNBaseUnknown*> victims;
  };
  DUNVar<CacheThing> pub = MakeThing();
  DUNVar<Remover> remover = DUNVar<Remover>::Adopt(new Remover);
  // Subscribed before the twenty listeners, so that it is called first and the victims lose their
  // entries before their turn comes.
  AddCallback(pub, remover.get(), "CacheEvent", &Remover::OnEvent, nullptr);
  std::vector<DUNVar<CacheListener>> subs;
  // Twenty listeners with two events each and the remover make 41 entries. Listeners 10 to 19
  // become victims and lose both events, which leaves 21. The raw pointers in victims stay valid
  // because subs holds the references.
  for (int i = 0; i < 20; ++i)
  {
    subs.push_back(DUNVar<CacheListener>::Adopt(new CacheListener));
    AddCallback(pub, subs.back().get(), "CacheEvent", &CacheListener::OnEvent, nullptr);
    AddCallback(pub, subs.back().get(), "OtherEvent", &CacheListener::OnEvent, nullptr);
    if (i >= 10) remover->victims.push_back(subs.back().get());
  }
  int event = 0;
  DUNDispatchCallbacks(pub, "CacheEvent", &event);
  EXPECT_EQ(1, remover->calls);
  // Survivors 0 to 9 are called once. Victims show 0 although they were still registered when the
  // dispatch began.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(i < 10 ? 1 : 0, subs[static_cast<size_t>(i)]->calls) << i;
  DUNDispatchCallbacks(pub, "CacheEvent", &event);
  EXPECT_EQ(2, remover->calls);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(i < 10 ? 2 : 0, subs[static_cast<size_t>(i)]->calls) << i;
  DUNDispatchCallbacks(pub, "OtherEvent", &event);
  // The survivors go from 2 to 3 through their other entry, while the victims stay at 0 because
  // their "OtherEvent" entries were removed too.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(i < 10 ? 3 : 0, subs[static_cast<size_t>(i)]->calls) << i;
  EXPECT_EQ(2, remover->calls) << "exact class names";
}
