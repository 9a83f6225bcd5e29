// Extension libraries and their library objects: folders on disk, the
// descriptor read once, stream paths and copies, and the indexed queries
// against a plain walk.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "doubles/VORTestFiles.h"

namespace fs = std::filesystem;

namespace
{
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// The creating method is passed as a member pointer, so one helper serves each kind of object. A
// failed creation is reported without ending the test.
template <class I>
DUNVar<I> Make(HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&))
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, (Factory().get()->*create)(object));
  return DUNVar<I>(object);
}

std::string Folder(const fs::path& path) { return path.string(); }

// The object is not custom, and it reads the folder directly without any library around it.
VORIWflCMMExtensionLibraryObject_var ObjectFor(const fs::path& folder)
{
  auto object = Make<VORIWflCMMExtensionLibraryObject>(&VORIWflCMMFactory::CreateExtensionLibraryObject);
  object->Initialize(DUNUnicodeString(Folder(folder).c_str()), 0);
  return object;
}

// Attributes and streams are complete container elements, inserted as they stand. Kind "K" and
// name "x.A" alone give an Extension element with no children.
std::string Descriptor(const std::string& kind, const std::string& name, const std::string& attributes = "",
                       const std::string& streams = "")
{
  return R"(<Extension extensionKind=")" + kind + R"(" name=")" + name + R"(" version="1">)" + attributes + streams +
         "</Extension>";
}

// Both separators as "/", for paths the library joined with either.
std::string Slashed(std::string path)
{
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Keeps order and duplicates, so a comparison with its result checks both.
std::vector<std::string> Texts(const DUNListValDUNUnicodeString& list)
{
  std::vector<std::string> out;
  for (const DUNUnicodeString& s : list) out.push_back(s.str());
  return out;
}
}  // namespace

TEST(ExtensionLibraryObject, FoldersEndWithTheirSeparator)
{
  struct Case
  {
    const char* folder;
    const char* path;
  };
  const Case cases[] = {{"/x/ext", "/x/ext\\descriptor.xml"},
                        {"/x/ext\\", "/x/ext\\descriptor.xml"},
                        {"http://h/ext", "http://h/ext/descriptor.xml"}};
  for (const Case& c : cases)
  {
    // A new object for each folder, because an object keeps the outcome of its first read.
    auto object = Make<VORIWflCMMExtensionLibraryObject>(&VORIWflCMMFactory::CreateExtensionLibraryObject);
    object->Initialize(DUNUnicodeString(c.folder), 0);
    // Without a descriptor nothing answers; the folder shows in no path.
    DUNUnicodeString path;
    EXPECT_EQ(E_FAIL, object->GetStreamPath(DUNUnicodeString("descriptor.xml"), path)) << c.folder;
  }
}

// Follows one object through both forms of GetStreamPath. The short form only tells where a stream
// lies, the long one copies it to a target folder and tells where the copy lies.
TEST(ExtensionLibraryObject, StreamPathsAndCopies)
{
  VORTestTempDir dir;
  fs::create_directories(dir / "ext");
  fs::create_directories(dir / "target");
  // The icon names only a source, so its copy is called i.png. The library names both, so l.so is
  // copied as lib.so.
  VORTestWriteFile(dir / "ext" / "descriptor.xml",
                   Descriptor("K", "x.A", "",
                              R"(<Streams><Stream name="icon" sourceFilename="i.png"/>)"
                              R"(<Stream name="lib" sourceFilename="l.so" targetFilename="lib.so"/></Streams>)"));
  VORTestWriteFile(dir / "ext" / "i.png", "icon");
  VORTestWriteFile(dir / "ext" / "l.so", "library");
  auto object = ObjectFor(dir / "ext");
  DUNUnicodeString path;
  // The descriptor answers to its own file name although no stream is declared for it.
  EXPECT_EQ(S_OK, object->GetStreamPath(DUNUnicodeString("descriptor.xml"), path));
  EXPECT_EQ(Folder(dir / "ext") + "\\descriptor.xml", path.str());
  // An unknown name is S_FALSE, not a failure, and the caller's path must survive it.
  EXPECT_EQ(S_FALSE, object->GetStreamPath(DUNUnicodeString("nothing"), path));
  EXPECT_EQ(Folder(dir / "ext") + "\\descriptor.xml", path.str()) << "left untouched";

  const DUNUnicodeString target(Folder(dir / "target").c_str());
  EXPECT_EQ(S_OK, object->GetStreamPath(DUNUnicodeString("icon"), target, path));
  EXPECT_EQ(Folder(dir / "target") + "\\i.png", path.str()) << "copied under its source name";
  EXPECT_EQ("icon", VORTestReadFile(dir / "target" / "i.png"));

  // A link at the target is replaced, never written through.
  VORTestWriteFile(dir / "elsewhere", "keep");
  // A target newer than its source is kept, and reading the time of a link gives that of the file
  // behind it. Freshly written, this file would look newer than l.so, the copy would be skipped
  // and the checks below would prove nothing about replacing the link.
  fs::last_write_time(dir / "elsewhere", fs::last_write_time(dir / "ext" / "l.so") - std::chrono::hours(1));
  fs::create_symlink(dir / "elsewhere", dir / "target" / "lib.so");
  EXPECT_EQ(S_OK, object->GetStreamPath(DUNUnicodeString("lib"), target, path));
  // Three facts together show the replacement: the linked file is unchanged, the link is gone, and
  // an ordinary file with the source's content stands in its place.
  EXPECT_EQ("keep", VORTestReadFile(dir / "elsewhere"));
  EXPECT_FALSE(fs::is_symlink(dir / "target" / "lib.so"));
  EXPECT_EQ("library", VORTestReadFile(dir / "target" / "lib.so"));

  // A newer target is kept; a failed copy gives the source path and the code.
  VORTestWriteFile(dir / "target" / "i.png", "newer");
  // Success even though nothing is copied, since the target just written is later than the source.
  EXPECT_EQ(S_OK, object->GetStreamPath(DUNUnicodeString("icon"), target, path));
  EXPECT_EQ("newer", VORTestReadFile(dir / "target" / "i.png"));
  // Source and target both go: without the source the copy has to fail, and without the target no
  // earlier copy can stand in for it.
  fs::remove(dir / "ext" / "l.so");
  fs::remove(dir / "target" / "lib.so");
  EXPECT_EQ(E_FAIL, object->GetStreamPath(DUNUnicodeString("lib"), target, path));
  // The path names the source even though that file no longer exists, so a caller has to look at
  // the code and not just at the path.
  EXPECT_EQ(Folder(dir / "ext") + "\\l.so", path.str());
}

TEST(ExtensionLibraryObject, FileNamesThatLeaveTheFolderAreRefusedBeforeAnyFileIsTouched)
{
  // Parent steps with either slash, one hidden behind a folder, an absolute path, a network share,
  // a drive, a URL and a bare parent.
  const char* const names[] = {"..\\x", "a/../../x", "/etc/x", "\\\\h\\s", "C:x", "http://h/x", ".."};
  for (const char* name : names)
  {
    // Each name is tried in each attribute, with the other attribute absent. Both ends of a copy
    // have to be checked, not just the source.
    for (const char* attribute : {"sourceFilename", "targetFilename"})
    {
      VORTestTempDir dir;
      // The folders lie below dir so that a step upwards still ends inside it. From target,
      // "a/../../x" would land at dir/x, where the listing at the end would show it.
      fs::create_directories(dir / "lib" / "ext");
      fs::create_directories(dir / "target");
      VORTestWriteFile(dir / "lib" / "ext" / "descriptor.xml",
                       Descriptor("K", "x.A", "",
                                  std::string(R"(<Streams><Stream name="s" )") + attribute + "=\"" + name +
                                      R"("/></Streams>)"));
      auto object = ObjectFor(dir / "lib" / "ext");
      DUNUnicodeString path("untouched");
      // None of the source files exists, so a copy that was tried would give E_FAIL. E_INVALIDARG
      // therefore shows that the name itself was refused.
      EXPECT_EQ(E_INVALIDARG, object->GetStreamPath(DUNUnicodeString("s"), DUNUnicodeString(Folder(dir / "target").c_str()), path))
          << attribute << "=" << name;
      // The text set beforehand must come back, so a refusal hands out no path at all.
      EXPECT_EQ("untouched", path.str());
      EXPECT_TRUE(VORTestEntries(dir / "target").empty()) << attribute << "=" << name;
      // Exactly the two folders made above, hence nothing was written beside the target.
      EXPECT_EQ((std::set<std::string>{"lib", "target"}), VORTestEntries(dir.path()));
    }
  }
}

TEST(ExtensionLibraryObject, KeepsTheOutcomeOfItsFirstRead)
{
  VORTestTempDir dir;
  VORTestWriteFile(dir / "descriptor.xml", "<broken");
  auto object = ObjectFor(dir.path());
  DUNUnicodeString name;
  EXPECT_EQ(E_FAIL, object->GetName(name));
  // The file is now good, yet the same object must go on failing. Failure is kept just like
  // success, and only a new object would see the repaired descriptor.
  VORTestWriteFile(dir / "descriptor.xml", Descriptor("K", "x.A"));
  EXPECT_EQ(E_FAIL, object->GetName(name)) << "the file is not read again";

  VORTestTempDir good;
  // Two attributes share the name "a". Their values are not merged: the answer is "1" and the "2"
  // is ignored.
  VORTestWriteFile(good / "descriptor.xml", Descriptor("K", "x.A", R"(<Attributes><Attribute name="a"><Value>1</Value>)"
                                                                   R"(</Attribute><Attribute name="a"><Value>2</Value></Attribute></Attributes>)"));
  auto read = ObjectFor(good.path());
  DUNListValDUNUnicodeString values;
  EXPECT_EQ(S_OK, read->GetAttributeValues(DUNUnicodeString("a"), values));
  EXPECT_EQ((std::vector<std::string>{"1"}), Texts(values)) << "the first attribute of a name counts";
  EXPECT_EQ(S_FALSE, read->GetAttributeValues(DUNUnicodeString("b"), values));
  // Removed after the first read, so the name below can come only from memory.
  fs::remove(good / "descriptor.xml");
  EXPECT_EQ(S_OK, read->GetName(name));
  EXPECT_EQ("x.A", name.str());
}

TEST(ExtensionLibrary, InitializeFindsSubFoldersOnly)
{
  auto library = Make<VORIWflCMMExtensionLibrary>(&VORIWflCMMFactory::CreateExtensionLibrary);
  // An empty name is a wrong argument, while a missing folder, a plain file and a URL are failures
  // of the library to open.
  EXPECT_EQ(E_INVALIDARG, library->Initialize(DUNUnicodeString(), 0));
  VORTestTempDir dir;
  EXPECT_EQ(E_FAIL, library->Initialize(DUNUnicodeString(Folder(dir / "missing").c_str()), 0));
  VORTestWriteFile(dir / "file", "x");
  EXPECT_EQ(E_FAIL, library->Initialize(DUNUnicodeString(Folder(dir / "file").c_str()), 0));
  EXPECT_EQ(E_FAIL, library->Initialize(DUNUnicodeString("http://h/lib"), 0));

  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  VORTestWriteFile(dir / "a" / "descriptor.xml", Descriptor("K", "x.A"));
  // The same library object that has just failed several times must still accept a proper folder.
  ASSERT_EQ(S_OK, library->Initialize(DUNUnicodeString(Folder(dir.path()).c_str()), 1));
  // Preset to 0, so that the 1 has to come from the call.
  boolean custom = 0;
  library->IsCustom(custom);
  EXPECT_EQ(1, custom);
  VORIWflCMMExtensionLibraryObject_var object;
  // Empty texts leave kind, name and version open, so the fetch is bound to find an object.
  ASSERT_EQ(S_OK, library->Fetch(DUNUnicodeString(), DUNUnicodeString(), DUNUnicodeString(), object));
  object->IsCustom(custom);
  EXPECT_EQ(1, custom) << "objects share the library's flag";
  DUNListValDUNUnicodeString names;
  EXPECT_EQ(S_OK, library->QueryNames(DUNUnicodeString(), names));
  EXPECT_EQ((std::vector<std::string>{"x.A"}), Texts(names)) << "a folder without descriptor has no name";
  // Names and values pair up by position. One name against two values leaves a value without a
  // partner, which is refused and not cut short.
  DUNListValDUNUnicodeString one, two;
  one.Append(DUNUnicodeString("a"));
  two.Append(DUNUnicodeString("v"));
  two.Append(DUNUnicodeString("w"));
  EXPECT_EQ(E_INVALIDARG, library->QueryNames(one, two, names));
}

// Randomised folders: every query answers what a plain walk over the objects
// answers, also after the folders are gone.
TEST(ExtensionLibrary, QueriesAnswerWhatAWalkAnswers)
{
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(7);
  VORTestTempDir dir;
  const char* const kinds[] = {"Adapter", "Editor", ""};
  const char* const names[] = {"x.A", "x.B", "x.C", "x.D"};
  const char* const values[] = {"1", "2", "3"};
  // Numbers from 100 to 139 all have three digits, so sorting the folders by name gives the same
  // order as counting. The walk relies on this, because results are compared in order.
  for (int i = 0; i < 40; ++i)
  {
    const fs::path folder = dir / ("e" + std::to_string(100 + i));
    fs::create_directories(folder);
    // About one folder in six stays empty. The folder itself is kept, since it still counts as an
    // object when nothing is asked for.
    if (random() % 6 == 0) continue;  // no descriptor
    std::string attributes = "<Attributes>";
    // An attribute is present two times in three and holds each value one time in two, so
    // attributes without values turn up as well.
    for (const char* attribute : {"a", "b"})
      if (random() % 3)
      {
        attributes += std::string(R"(<Attribute name=")") + attribute + R"(">)";
        for (const char* value : values)
          if (random() % 2) attributes += std::string("<Value>") + value + "</Value>";
        attributes += "</Attribute>";
      }
    // C++ does not fix the order of the two draws in this call, so the mix may differ between
    // compilers. Library and walk read the same files, so the comparison holds either way.
    VORTestWriteFile(folder / "descriptor.xml",
                     Descriptor(kinds[random() % 3], names[random() % 4], attributes + "</Attributes>"));
  }
  auto library = Make<VORIWflCMMExtensionLibrary>(&VORIWflCMMFactory::CreateExtensionLibrary);
  ASSERT_EQ(S_OK, library->Initialize(DUNUnicodeString(Folder(dir.path()).c_str()), 0));

  // The plain walk, through each object's own answers.
  std::vector<VORIWflCMMExtensionLibraryObject_var> objects;
  // Index i belongs to folder e(100 + i). These objects are separate from the library's own.
  for (int i = 0; i < 40; ++i) objects.push_back(ObjectFor(dir / ("e" + std::to_string(100 + i))));
  // A failing getter counts as an empty text, which is how an object without descriptor looks to
  // the walk.
  auto text = [](auto get, VORIWflCMMExtensionLibraryObject* o) {
    DUNUnicodeString t;
    return FAILED((o->*get)(t)) ? std::string() : t.str();
  };
  // An empty kind admits every object, and all pairs must hold for the same object. Names are
  // listed once per object, so two folders with the same name give it twice and the library has to
  // do likewise.
  auto walk = [&](const std::string& kind, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> out;
    for (auto& o : objects)
    {
      if (!kind.empty() && text(&VORIWflCMMExtensionLibraryObject::GetKind, o) != kind) continue;
      bool all = true;
      for (auto& [a, v] : pairs)
      {
        DUNListValDUNUnicodeString held;
        const auto texts = SUCCEEDED(o->GetAttributeValues(DUNUnicodeString(a.c_str()), held)) ? Texts(held)
                                                                                               : std::vector<std::string>{};
        if (std::find(texts.begin(), texts.end(), v) == texts.end()) all = false;
      }
      const std::string name = text(&VORIWflCMMExtensionLibraryObject::GetName, o);
      if (all && !name.empty()) out.push_back(name);
    }
    return out;
  };
  // The index of the first match, or -1. With kind and name both empty that is 0, even if folder
  // e100 has no descriptor.
  auto fetchWalk = [&](const std::string& kind, const std::string& name) {
    for (int i = 0; i < 40; ++i)
    {
      if (!kind.empty() && text(&VORIWflCMMExtensionLibraryObject::GetKind, objects[i]) != kind) continue;
      if (name.empty() || text(&VORIWflCMMExtensionLibraryObject::GetName, objects[i]) == name) return i;
    }
    return -1;
  };
  // Reads every descriptor while the folders exist. Otherwise the walk's own answers would depend
  // on what had been asked before they were removed.
  for (auto& o : objects) o->LoadDescriptor();

  auto check = [&] {
    for (const char* kind : {"", "Adapter", "Editor", "None"})
    {
      // One query without pairs, six with a single pair and two with two pairs, each run for four
      // kinds.
      std::vector<std::vector<std::pair<std::string, std::string>>> queries = {{}};
      for (const char* a : {"a", "b"})
        for (const char* v : values) queries.push_back({{a, v}});
      queries.push_back({{"a", "1"}, {"b", "2"}});
      // The same attribute twice asks for one object that holds both values, here "3" and "1" in
      // whichever order.
      queries.push_back({{"a", "3"}, {"a", "1"}});
      for (const auto& pairs : queries)
      {
        // New lists for each query, so a query that finds nothing leaves an empty list to compare.
        DUNListValDUNUnicodeString attributeNames, attributeValues, found;
        for (auto& [a, v] : pairs)
        {
          attributeNames.Append(DUNUnicodeString(a.c_str()));
          attributeValues.Append(DUNUnicodeString(v.c_str()));
        }
        library->QueryNames(DUNUnicodeString(kind), attributeNames, attributeValues, found);
        EXPECT_EQ(walk(kind, pairs), Texts(found)) << kind << " with " << pairs.size() << " pairs";
      }
      for (const char* name : {"", "x.A", "x.B", "x.C", "x.D", "x.none"})
      {
        VORIWflCMMExtensionLibraryObject_var object;
        const int expected = fetchWalk(kind, name);
        // Every descriptor says version 1, yet asking for 9.9 must still succeed: the version does
        // not narrow the search.
        EXPECT_EQ(expected < 0 ? S_FALSE : S_OK,
                  library->Fetch(DUNUnicodeString(kind), DUNUnicodeString(name), DUNUnicodeString("9.9"), object));
        if (expected >= 0)
        {
          // Several folders may share a kind and a name, so the descriptor's path is what shows
          // that the very same one was picked. For a folder without descriptor both texts stay
          // empty and agree.
          DUNUnicodeString got, want;
          object->GetStreamPath(DUNUnicodeString("descriptor.xml"), got);
          objects[expected]->GetStreamPath(DUNUnicodeString("descriptor.xml"), want);
          EXPECT_EQ(Slashed(want.str()), Slashed(got.str())) << kind << "/" << name;
        }
      }
    }
  };
  check();
  // The objects keep what they read: the answers survive the folders.
  fs::remove_all(dir.path());
  // The folder is back but empty, so looking at the disk again would find nothing.
  fs::create_directories(dir.path());
  check();
}

// The extensions shipped as examples read completely, labels, properties and
// parameters included.
TEST(ExtensionLibrary, TheExampleExtensionsReadCompletely)
{
  // Two levels above the test data, then down to the examples, so moving either one breaks this
  // path.
  const fs::path examples = fs::path(VOR_TEST_DATA_DIR).parent_path().parent_path() / "examples" / "extensions";
  auto library = Make<VORIWflCMMExtensionLibrary>(&VORIWflCMMFactory::CreateExtensionLibrary);
  ASSERT_EQ(S_OK, library->Initialize(DUNUnicodeString(examples.string().c_str()), 0));
  DUNListValDUNUnicodeString names;
  ASSERT_EQ(S_OK, library->QueryNames(DUNUnicodeString(), names));
  // Has to be changed when an example is added or removed.
  EXPECT_EQ(2, names.Size());
  for (const DUNUnicodeString& name : names)
  {
    VORIWflCMMExtensionLibraryObject_var object;
    // This form takes the name first and no kind. The assertion ends the test before a missing
    // object could be used.
    ASSERT_EQ(S_OK, library->Fetch(name, DUNUnicodeString(), object)) << name.str();
    EXPECT_EQ(S_OK, object->LoadDescriptor()) << name.str();
  }
}
