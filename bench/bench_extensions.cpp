// Extension libraries on generated folders (bench/VORBenchExtensionGenerator):
//
// - loading: the library's Initialize plus InitAllDescriptors against raw
//   pugixml listing the same folders, parsing and walking the same files,
//   both in every iteration (target: at most 4x), and the time per extension
//   at 1,000 against 100, both in every iteration (target: at most 1.3x);
// - queries: 10,000 library queries (QueryNames by kind, by attribute, by
//   kind and attribute, Fetch by name), about 10 matches each, on a library
//   already loaded, per query at 1,000 against 100 (target: flat, 1.3x).
//
// The folders are written once per process in a temporary folder and
// removed at exit. Sections whose classes this build does not register yet
// are left out of the descriptors, so that every descriptor reads whole; the
// counter "sections" says which were written (labels 1, properties 2,
// parameters 4).

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "VORBenchExtensionGenerator.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

VORIWflCMMFactory_var Factory()
{
  static const VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  return factory;
}

bool Creates(HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&))
{
  DUNBaseUnknown_var object;
  return Factory() && ((*Factory()).*create)(object) == S_OK && object;
}

// One generated library folder per size, kept for the process.
struct Folders
{
  fs::path root;
  std::map<int, fs::path> bySize;
  VORBenchExtensionOptions base;
  std::string error;

  Folders()
  {
    base.labels = Creates(&VORIWflCMMFactory::CreateIString);
    base.properties = Creates(&VORIWflCMMFactory::CreateProperty);
    base.parameters = Creates(&VORIWflCMMFactory::CreateParameter);
    std::string pattern = (fs::temp_directory_path() / "vor_bench_ext_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      error = "no temporary folder";
    else
      root = pattern;
  }
  ~Folders()
  {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  int Sections() const { return (base.labels ? 1 : 0) + (base.properties ? 2 : 0) + (base.parameters ? 4 : 0); }

  VORBenchExtensionOptions Options(int count) const
  {
    VORBenchExtensionOptions o = base;
    o.count = count;
    o.kinds = std::max(1, count / 10);
    o.seed = 13;
    return o;
  }

  // Empty when the folders cannot be written.
  fs::path For(int count)
  {
    auto found = bySize.find(count);
    if (found != bySize.end()) return found->second;
    if (!error.empty()) return {};
    const fs::path dir = root / (std::string("n").append(std::to_string(count)));
    if (!VORBenchWriteExtensions(Options(count), dir, error)) return {};
    return bySize[count] = dir;
  }
};

Folders& TheFolders()
{
  static Folders folders;
  return folders;
}

// --- raw pugixml ------------------------------------------------------------------

size_t RawWalk(const pugi::xml_node top)
{
  size_t bytes = 0;
  std::string sink;
  pugi::xml_node n = top;
  for (;;)
  {
    if (n.type() == pugi::node_element)
    {
      sink.assign(n.name());
      bytes += sink.size();
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      {
        sink.assign(a.name());
        bytes += sink.size();
        sink.assign(a.value());
        bytes += sink.size();
      }
      if (pugi::xml_node c = n.first_child())
      {
        n = c;
        continue;
      }
    }
    else
    {
      sink.assign(n.value());
      bytes += sink.size();
    }
    for (;;)
    {
      if (n == top) return bytes;
      if (pugi::xml_node sib = n.next_sibling())
      {
        n = sib;
        break;
      }
      n = n.parent();
    }
  }
}

// Lists the sub-folders in name order, parses and walks each descriptor.
size_t RawLoad(const fs::path& folder)
{
  std::vector<fs::path> dirs;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.is_directory(ec)) dirs.push_back(e.path());
  std::sort(dirs.begin(), dirs.end());
  size_t bytes = 0;
  for (const fs::path& dir : dirs)
  {
    pugi::xml_document doc;
    if (doc.load_file((dir / "descriptor.xml").c_str(), pugi::parse_default, pugi::encoding_utf8))
      bytes += RawWalk(doc.document_element());
  }
  return bytes;
}

// --- the library ------------------------------------------------------------------

VORIWflCMMExtensionLibrary_var LoadLibrary(const fs::path& folder)
{
  DUNBaseUnknown_var object;
  if (!Factory() || Factory()->CreateExtensionLibrary(object) != S_OK) return {};
  VORIWflCMMExtensionLibrary_var library = object;
  if (!library || library->Initialize(DUNUnicodeString(folder.string().c_str()), 0) != S_OK) return {};
  library->InitAllDescriptors();
  return library;
}

// Whether every extension of the folder is found by name with its kind.
bool LoadedWhole(VORIWflCMMExtensionLibrary* library, const VORBenchExtensionOptions& o)
{
  for (int i = 0; i < o.count; i += std::max(1, o.count / 20))
  {
    VORIWflCMMExtensionLibraryObject_var object;
    if (library->Fetch(DUNUnicodeString(VORBenchExtensionKind(VORBenchKindOf(o, i)).c_str()),
                       DUNUnicodeString(VORBenchExtensionName(i).c_str()), DUNUnicodeString(), object) != S_OK)
      return false;
  }
  return true;
}

template <class F>
double Timed(F&& f)
{
  const auto t0 = Clock::now();
  benchmark::DoNotOptimize(f());
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ours / raw on the same folder, both in every iteration, taking turns at
// going first.
void BM_ExtensionLoadRatio(benchmark::State& state)
{
  const int count = static_cast<int>(state.range(0));
  const fs::path folder = TheFolders().For(count);
  if (folder.empty())
  {
    state.SkipWithError(TheFolders().error.c_str());
    return;
  }
  {
    VORIWflCMMExtensionLibrary_var library = LoadLibrary(folder);
    if (!library || !LoadedWhole(library, TheFolders().Options(count)) || RawLoad(folder) == 0)
    {
      state.SkipWithError("the generated extensions do not load");
      return;
    }
  }
  double raw = 0, ours = 0;
  bool rawFirst = true;
  for (auto _ : state)
  {
    if (rawFirst) raw += Timed([&] { return RawLoad(folder); });
    ours += Timed([&] { return LoadLibrary(folder).get(); });
    if (!rawFirst) raw += Timed([&] { return RawLoad(folder); });
    rawFirst = !rawFirst;
  }
  const double n = static_cast<double>(state.iterations()) * count;
  state.counters["raw_us_per_ext"] = raw / n * 1e6;
  state.counters["ours_us_per_ext"] = ours / n * 1e6;
  state.counters["ratio"] = ours / raw;
  state.counters["sections"] = TheFolders().Sections();
}
BENCHMARK(BM_ExtensionLoadRatio)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Time per extension at 1,000 over that at 100, both in every iteration.
void BM_ExtensionLoadGrowth(benchmark::State& state)
{
  const fs::path small = TheFolders().For(100), large = TheFolders().For(1000);
  if (small.empty() || large.empty())
  {
    state.SkipWithError(TheFolders().error.c_str());
    return;
  }
  double s = 0, l = 0;
  bool smallFirst = true;
  for (auto _ : state)
  {
    if (smallFirst) s += Timed([&] { return LoadLibrary(small).get(); });
    l += Timed([&] { return LoadLibrary(large).get(); });
    if (!smallFirst) s += Timed([&] { return LoadLibrary(small).get(); });
    smallFirst = !smallFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_ext_100"] = s / n / 100 * 1e6;
  state.counters["us_per_ext_1000"] = l / n / 1000 * 1e6;
  state.counters["growth"] = (l / 1000) / (s / 100);
}
BENCHMARK(BM_ExtensionLoadGrowth)->Unit(benchmark::kMillisecond);

// --- queries ----------------------------------------------------------------------

constexpr int kQueries = 10000;

struct Queries
{
  VORIWflCMMExtensionLibrary_var library;
  std::vector<DUNUnicodeString> kinds, names;
  std::vector<DUNListValDUNUnicodeString> categoryValues, familyValues;
  DUNListValDUNUnicodeString categoryName, familyName;
  int count = 0;
};

std::unique_ptr<Queries> MakeQueries(int count)
{
  const fs::path folder = TheFolders().For(count);
  if (folder.empty()) return nullptr;
  auto q = std::make_unique<Queries>();
  q->count = count;
  q->library = LoadLibrary(folder);
  if (!q->library) return nullptr;
  const int kinds = TheFolders().Options(count).kinds;
  for (int k = 0; k < kinds; ++k)
  {
    q->kinds.emplace_back(VORBenchExtensionKind(k).c_str());
    DUNListValDUNUnicodeString category, family;
    category.Append(DUNUnicodeString(VORBenchCategory(k).c_str()));
    family.Append(DUNUnicodeString(VORBenchFamily(k).c_str()));
    q->categoryValues.push_back(category);
    q->familyValues.push_back(family);
  }
  for (int i = 0; i < count; ++i) q->names.emplace_back(VORBenchExtensionName(i).c_str());
  q->categoryName.Append(DUNUnicodeString("Category"));
  q->familyName.Append(DUNUnicodeString("Family"));
  return q;
}

// Query i of a run: the four forms in turn, over every kind and name. Answers
// the number of matches.
size_t Query(Queries& q, int i)
{
  const size_t k = static_cast<size_t>(i / 4) % q.kinds.size();
  DUNListValDUNUnicodeString names;
  switch (i % 4)
  {
    case 0:
      q.library->QueryNames(q.kinds[k], names);
      break;
    case 1:
      q.library->QueryNames(q.categoryName, q.categoryValues[k], names);
      break;
    case 2:
      q.library->QueryNames(q.kinds[k], q.familyName, q.familyValues[k], names);
      break;
    default:
    {
      VORIWflCMMExtensionLibraryObject_var object;
      return q.library->Fetch(q.names[static_cast<size_t>(i / 4) % q.names.size()], DUNUnicodeString(), object) == S_OK
                 ? 1
                 : 0;
    }
  }
  return static_cast<size_t>(names.Size());
}

size_t RunQueries(Queries& q)
{
  size_t matches = 0;
  for (int i = 0; i < kQueries; ++i) matches += Query(q, i);
  return matches;
}

// Matches per QueryNames (the Fetch counts one): about 10 when the
// folders are as generated.
double MatchesPerQuery(Queries& q)
{
  size_t matches = 0, queries = 0;
  for (int i = 0; i < kQueries; ++i)
    if (i % 4 != 3)
    {
      matches += Query(q, i);
      ++queries;
    }
  return static_cast<double>(matches) / static_cast<double>(queries);
}

void BM_ExtensionQueries(benchmark::State& state)
{
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<Queries> q = MakeQueries(count);
  if (!q)
  {
    state.SkipWithError("the generated extensions do not load");
    return;
  }
  const double matches = MatchesPerQuery(*q);
  if (matches < 5 || RunQueries(*q) == 0)
  {
    state.SkipWithError("the queries find too little");
    return;
  }
  double seconds = 0;
  for (auto _ : state) seconds += Timed([&] { return RunQueries(*q); });
  state.counters["matches_per_query"] = matches;
  state.counters["ns_per_query"] = seconds / (static_cast<double>(state.iterations()) * kQueries) * 1e9;
}
BENCHMARK(BM_ExtensionQueries)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Time per query at 1,000 over that at 100, both in every iteration.
void BM_ExtensionQueryGrowth(benchmark::State& state)
{
  std::unique_ptr<Queries> small = MakeQueries(100), large = MakeQueries(1000);
  if (!small || !large)
  {
    state.SkipWithError("the generated extensions do not load");
    return;
  }
  RunQueries(*small);
  RunQueries(*large);
  double s = 0, l = 0;
  bool smallFirst = true;
  for (auto _ : state)
  {
    if (smallFirst) s += Timed([&] { return RunQueries(*small); });
    l += Timed([&] { return RunQueries(*large); });
    if (!smallFirst) s += Timed([&] { return RunQueries(*small); });
    smallFirst = !smallFirst;
  }
  const double n = static_cast<double>(state.iterations()) * kQueries;
  state.counters["ns_per_query_100"] = s / n * 1e9;
  state.counters["ns_per_query_1000"] = l / n * 1e9;
  state.counters["growth"] = l / s;
}
BENCHMARK(BM_ExtensionQueryGrowth)->Unit(benchmark::kMillisecond);
}  // namespace
