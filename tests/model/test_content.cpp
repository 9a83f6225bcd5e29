// The content bases as another library derives them: leaves on the content
// base, folders on the container base (their content face by TIE), searched
// by wildcard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VORWflCMMContentBase.h"
#include "VORWflCMMContentContainerBase.h"
#include "VORWflCMMNesting.h"
#include "doubles/VORTestStubs.h"

namespace
{
// A content answered mostly by the base: the constructor fills the inherited fields directly, and
// the base getters read them back. The overrides that return E_NOTIMPL are ones these tests need
// no answer from.
class Leaf final : public VORWflCMMContentBase
{
  VOR_TEST_CLASS(Leaf, VORIWflCMMContent::MetaObject())
public:
  explicit Leaf(const char* name, const char* externalId = "")
      : externalId(externalId)
  {
    _name = name;
    _description = "about";
    _type = VORIWflCMMContent::TypeFile;
    _impactRelation = VORIWflCMMContent::ImpactOutput;
    _owned = 1;
  }
  HRESULT GetId(DUNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetDisplayName(DUNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT GetTypeName(DUNUnicodeString&) override { return E_NOTIMPL; }
  HRESULT IsEditable(boolean&) override { return E_NOTIMPL; }
  HRESULT GetVersion(DUNUnicodeString&) override { return E_NOTIMPL; }
  // Answers PLM_ExternalID only when an external id was given; everything else goes to the base.
  // This is what the search falls back to when a name doesn't match.
  HRESULT GetAttributeValue(const char* attribute, DUNUnicodeString& value) override
  {
    if (externalId.IsEmpty() || std::string(attribute) != "PLM_ExternalID")
      return VORWflCMMContentBase::GetAttributeValue(attribute, value);
    value = externalId;
    return S_OK;
  }
  void SetImage(VORIWflCMMImageHolder_var image) { _image = image; }
  DUNUnicodeString externalId;
};

VOR_TEST_TIE_STUB(VORIWflCMMContent)

class Folder final : public VORWflCMMContentContainerBase, public VORTestTie_VORIWflCMMContent
{
  VOR_TEST_CLASS(Folder, VORIWflCMMContentContainer::MetaObject())
public:
  explicit Folder(const char* name) : name(name) {}
  HRESULT GetName(DUNUnicodeString& out)
  {
    out = name;
    return S_OK;
  }
  HRESULT LoadChildren() override { return E_NOTIMPL; }
  // Takes a child without looking for duplicates or cycles and without setting its parent, which
  // lets a test build a folder that contains itself.
  HRESULT AddChild(VORIWflCMMContent* child) override
  {
    _children.Append(VORIWflCMMContent_var(child));
    return S_OK;
  }
  HRESULT RemoveChild(VORIWflCMMContent*) override { return E_NOTIMPL; }
  HRESULT RemoveAllChildren() override
  {
    _children.RemoveAll();
    return S_OK;
  }
  HRESULT GetChildCount(int&) override { return E_NOTIMPL; }
  HRESULT GetChild(int, VORIWflCMMContent_var&) override { return E_NOTIMPL; }
  HRESULT FindChild(const DUNUnicodeString&, VORIWflCMMContent_var&) override { return E_NOTIMPL; }

  // The handle is built from the container face, asks for the content face and gets the adapter
  // registered below. The cast picks one of Folder's two bases as the starting point.
  VORIWflCMMContent_var AsContent() { return VORIWflCMMContent_var(static_cast<VORIWflCMMContentContainer*>(this)); }
  void Add(Leaf* leaf) { AddChild(leaf); }
  void Add(Folder* folder) { AddChild(folder->AsContent()); }
  DUNUnicodeString name;
};

// Runs during static initialisation, before any test. Leaf's content and Folder's container are
// the objects themselves, while Folder's content is a separate TIE object; without that last entry
// AsContent would find no content face.
const bool g_registered = [] {
  DUNFillDictionary(Leaf::MetaObject(), VORIWflCMMContent::MetaObject(), &DUNCreateBoa<Leaf, VORIWflCMMContent>,
                    nullptr, 1);
  DUNFillDictionary(Folder::MetaObject(), VORIWflCMMContentContainer::MetaObject(),
                    &DUNCreateBoa<Folder, VORIWflCMMContentContainer>, nullptr, 1);
  DUNFillDictionary(Folder::MetaObject(), VORIWflCMMContent::MetaObject(), &DUNCreateTie<Folder, TIE_VORIWflCMMContent>,
                    nullptr, 1);
  return true;
}();

std::string Names(const DUNListValVORIWflCMMContent& list)
{
  std::string names;
  for (const VORIWflCMMContent_var& item : list)
  {
    DUNUnicodeString name;
    item->GetName(name);
    names += (names.empty() ? "" : ",") + name.str();
  }
  return names;
}

TEST(ContentBase, AnswersItsFieldsAndAWeakParent)
{
  DUNVar<Leaf> leaf = VORTestMake<Leaf>("n");
  DUNUnicodeString text;
  EXPECT_EQ(S_OK, leaf->GetName(text));
  EXPECT_EQ("n", text.str());
  EXPECT_EQ(S_OK, leaf->GetDescription(text));
  EXPECT_EQ("about", text.str());
  VORIWflCMMContent::Type type = VORIWflCMMContent::TypeUnknown;
  VORIWflCMMContent::ImpactRel impact = VORIWflCMMContent::ImpactNone;
  EXPECT_EQ(S_OK, leaf->GetType(type));
  EXPECT_EQ(S_OK, leaf->GetImpactRelation(impact));
  EXPECT_EQ(VORIWflCMMContent::TypeFile, type);
  EXPECT_EQ(VORIWflCMMContent::ImpactOutput, impact);
  EXPECT_EQ(1, leaf->IsOwned());
  EXPECT_EQ(E_NOTIMPL, leaf->GetAttributeValue("any", text));
  VORIWflCMMImageHolder_var image;
  EXPECT_EQ(E_FAIL, leaf->GetImage(image));

  // Starts non-null, so a failing GetParent that cleared the output would be noticed.
  DUNBaseUnknown_var untouched(VORTestMake<Leaf>("other").get());
  DUNBaseUnknown_var out = untouched;
  EXPECT_EQ(E_FAIL, leaf->GetParent(out));
  EXPECT_EQ(untouched.get(), out.get()) << "out untouched without a parent";
  {
    DUNVar<Folder> folder = VORTestMake<Folder>("f");
    DUNBaseUnknown_var through(folder->AsContent().get());  // an adapter
    EXPECT_EQ(S_OK, leaf->SetParent(through));
    EXPECT_EQ(S_OK, leaf->GetParent(out));
    EXPECT_EQ(static_cast<DUNBaseUnknown*>(static_cast<VORIWflCMMContentContainer*>(folder.get())), out.get())
        << "the implementation, not the adapter";
    // Drops the reference that GetParent handed out. Left in place it would keep the folder alive
    // beyond this block, and the check for a dead parent would fail.
    out = untouched;
  }
  EXPECT_EQ(E_FAIL, leaf->GetParent(out)) << "the parent died";
  EXPECT_EQ(untouched.get(), out.get());
  DUNBaseUnknown_var none;
  EXPECT_EQ(S_OK, leaf->SetParent(none));
}

struct PatternCase
{
  const char* name;
  const char* pattern;
  bool selected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PatternCase.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << "'" << c.pattern << "' on '" << c.name << "'"; }

class ContentPattern : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(ContentPattern, SelectsByNameIgnoringCase)
{
  const PatternCase& c = GetParam();
  DUNVar<Folder> folder = VORTestMake<Folder>("root");
  folder->Add(VORTestMake<Leaf>(c.name).get());
  DUNListValVORIWflCMMContent found;
  EXPECT_EQ(c.selected ? S_OK : E_FAIL, folder->FindChildren(c.pattern, found, 0));
  EXPECT_EQ(c.selected ? 1 : 0, found.Size());
}

// The pattern has to match from the start of the name, but text after its end is free: AB selects
// abc and not cab, and a*c selects abcd. For a*b*c on acb, the b is found in third place and no c
// follows, so it fails. An empty pattern selects nothing, while a lone star also selects an empty
// name.
INSTANTIATE_TEST_SUITE_P(Cases, ContentPattern,
                         ::testing::Values(PatternCase{"", "*", true}, PatternCase{"abc", "*", true},
                                           PatternCase{"abc", "", false}, PatternCase{"", "a", false},
                                           PatternCase{"abc", "AB", true}, PatternCase{"cab", "AB", false},
                                           PatternCase{"abc", "a*c", true}, PatternCase{"abcd", "a*c", true},
                                           PatternCase{"xabc", "a*c", false}, PatternCase{"abc", "a*x", false},
                                           PatternCase{"abXdYZ", "ab*d", true}, PatternCase{"xbc", "*b", true},
                                           PatternCase{"abc", "a**c", true}, PatternCase{"ABC", "a*C", true},
                                           PatternCase{"acb", "a*b*c", false}, PatternCase{"a*c", "A*C", true}));

TEST(ContentSearch, AppendsInPreOrderAndFallsBackToTheExternalId)
{
  DUNVar<Folder> root = VORTestMake<Folder>("root");
  DUNVar<Folder> inner = VORTestMake<Folder>("aFolder");
  root->Add(VORTestMake<Leaf>("a1").get());
  root->Add(inner.get());
  inner->Add(VORTestMake<Leaf>("a2").get());
  root->Add(VORTestMake<Leaf>("zz", "A-EXT").get());
  root->Add(VORTestMake<Leaf>("b").get());

  DUNListValVORIWflCMMContent found;
  EXPECT_EQ(S_OK, root->FindChildren("a", found, 1));
  EXPECT_EQ("a1,aFolder,a2,zz", Names(found)) << "each child before its descendants";

  // The flag is not a plain true or false: 1 searches descendants, but 2 stays with the direct
  // children just as 0 does, so a2 is missing.
  for (const boolean notRecursive : {boolean(0), boolean(2)})
  {
    DUNListValVORIWflCMMContent direct;
    EXPECT_EQ(S_OK, root->FindChildren("a", direct, notRecursive));
    EXPECT_EQ("a1,aFolder,zz", Names(direct));
  }

  DUNListValVORIWflCMMContent none;
  EXPECT_EQ(E_FAIL, root->FindChildren("q", none, 1));
  EXPECT_TRUE(none.IsEmpty());
  // The result depends on the list holding something at the end, not on this call adding to it:
  // the four earlier items give S_OK without a match.
  EXPECT_EQ(S_OK, root->FindChildren("q", found, 1)) << "a list already holding items";
  EXPECT_EQ(4, found.Size()) << "found is not emptied";

  DUNListValVORIWflCMMContent children;
  EXPECT_EQ(S_OK, root->GetChildren(children));
  EXPECT_EQ("a1,aFolder,zz,b", Names(children));
  for (auto* folder : {root.get(), inner.get()}) folder->RemoveAllChildren();
}

TEST(ContentSearch, ACycleIsSearchedOnce)
{
  DUNVar<Folder> a = VORTestMake<Folder>("a");
  DUNVar<Folder> b = VORTestMake<Folder>("b");
  a->Add(b.get());
  b->Add(a.get());
  a->Add(a.get());
  DUNListValVORIWflCMMContent found;
  EXPECT_EQ(S_OK, a->FindChildren("*", found, 1));
  // From a, b is listed and entered; its child a is already on the path, so it is listed only.
  // Then the entry of a in itself is listed the same way, which gives b,a,a.
  EXPECT_EQ("b,a,a", Names(found)) << "a container on the search path is listed, not entered";
  // The two folders hold counted references to each other, and a to itself, so they would not be
  // freed without this.
  a->RemoveAllChildren();
  b->RemoveAllChildren();
}

TEST(ContentSearch, BeyondTheNestingCountTheOutermostCallFailsWithFoundAsOnEntry)
{
  std::vector<DUNVar<Folder>> chain;
  chain.push_back(VORTestMake<Folder>("f"));
  for (int i = 1; i < 100000; ++i)
  {
    chain.push_back(VORTestMake<Folder>("f"));
    chain[i - 1]->Add(chain[i].get());
  }
  DUNListValVORIWflCMMContent found;
  // An item present on entry tells a restored list from one that was simply emptied.
  found.Append(VORIWflCMMContent_var(VORTestMake<Leaf>("before").get()));
  EXPECT_EQ(E_FAIL, chain.front()->FindChildren("*", found, 1));
  EXPECT_EQ("before", Names(found));
  // The count is shared by all searches: a level left open by the failure would use up depth in
  // later ones.
  EXPECT_EQ(0, VORWflCMMNestingLevel::Current()) << "every level closed";

  // Within the count the search goes to the bottom.
  const size_t depth = VORWflCMMNestingLevel::kMaxLevels - 1;
  DUNListValVORIWflCMMContent within;
  // Starting at size - depth leaves depth folders including the first, so depth - 1 are found.
  // With a depth of 3, chain[99997] has 99998 and 99999 below it, two items.
  EXPECT_EQ(S_OK, chain[chain.size() - depth]->FindChildren("*", within, 1));
  EXPECT_EQ(static_cast<int>(depth - 1), within.Size());

  // Cuts the links while chain still holds every folder, so no release can run down the chain as
  // 100000 nested destructor calls.
  for (auto& folder : chain) folder->RemoveAllChildren();
}
}  // namespace
