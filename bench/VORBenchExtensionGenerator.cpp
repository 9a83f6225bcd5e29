/*
 * Builds synthetic extension folders from a seed: an XML descriptor, a PNG icon, a message file
 * and a help page. VORBenchWriteExtensions drives the rest, asking for each index's descriptor and
 * icon and writing them out. Random values come from small generators made afresh from seed, index
 * and salt, so one extension can be built without building those before it. Kinds and categories
 * need an even spread over the whole set, so they come from a shuffled assignment shared through a
 * locked cache.
 */
#include "VORBenchExtensionGenerator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <numeric>
#include <system_error>
#include <tuple>
#include <vector>

namespace
{
// splitmix64: fixed arithmetic, so the bytes do not depend on the standard
// library's distributions.
struct Random
{
  // The whole state; each draw moves it on, so adding or removing a draw changes the values drawn
  // after it.
  uint64_t state;
  uint64_t Next()
  {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A value from 0 to n - 1. For n of 0 or less it answers 0 and draws nothing.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// Starts a separate stream for each use: the salt keeps the descriptor (1), the icon (7) and the
// shuffles (17) apart. A negative index wraps in unsigned arithmetic, which is well defined. The
// first value is thrown away.
Random For(uint64_t seed, int index, uint64_t salt)
{
  Random r{seed * 0x100000001B3ull + static_cast<uint64_t>(index) * 0x9E3779B1ull + salt};
  r.Next();
  return r;
}

// Kinds and categories each hand every value to count / kinds extensions, in
// an order that follows the seed. Cached, as every descriptor asks.
struct Assignment
{
  // Both are indexed by extension and hold numbers from 0 to kinds - 1; they stay empty when count
  // is 0 or less.
  std::vector<int> kind, category;
};

// The reference stays valid after the lock is released: map nodes do not move, entries are never
// erased, and a filled entry is only read. The key leaves out the section switches, as they do not
// affect the assignment.
const Assignment& AssignmentFor(const VORBenchExtensionOptions& o)
{
  static std::mutex lock;
  static std::map<std::tuple<uint64_t, int, int>, Assignment> cache;
  const std::lock_guard<std::mutex> guard(lock);
  Assignment& a = cache[{o.seed, o.count, o.kinds}];
  if (a.kind.empty() && o.count > 0)
  {
    const int kinds = std::max(1, o.kinds);
    for (std::vector<int>* list : {&a.kind, &a.category})
    {
      std::vector<int> order(static_cast<size_t>(o.count));
      std::iota(order.begin(), order.end(), 0);
      // Indexes -1 and -2 belong to no extension and give the two lists different shuffles, so
      // that an extension's category does not simply repeat its kind.
      Random r = For(o.seed, list == &a.kind ? -1 : -2, 17);
      // A Fisher-Yates shuffle from the back: each place swaps with itself or an earlier one.
      for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[static_cast<size_t>(r.Below(static_cast<int>(i)))]);
      list->resize(order.size());
      // The order holds each number from 0 to count - 1 once, so the remainders are spread evenly.
      // With count 10 and kinds 3, the numbers 0, 3, 6 and 9 give kind 0 four extensions, and
      // kinds 1 and 2 get three each.
      for (size_t i = 0; i < order.size(); ++i) (*list)[i] = order[i] % kinds;
    }
  }
  return a;
}

// At least five digits, so 42 becomes "00042" and names sort by number up to 99999. The buffer
// holds any 32-bit int with its sign.
std::string Padded(int n)
{
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", n);
  return buf;
}

// The calls to Below that pick from these four tables repeat their lengths as 8, 6, 3 and 5;
// change the number along with the table.
const char* const kSubjects[] = {"beam", "bracket", "shaft", "panel", "valve", "housing", "rotor", "flange"};
const char* const kActions[] = {"Computes", "Checks", "Exports", "Meshes", "Optimises", "Reports on"};
const char* const kVendors[] = {"Nortavel", "Example Labs", "Tessel Works"};
const char* const kUnits[] = {"mm", "N", "MPa", "s", "kg"};

// One translatable element. Its nlsID joins key and tag, as in "Extension00042.DisplayName", the
// form of the entry in messages.properties. The text goes in unescaped, so it must hold no XML
// markup characters.
std::string Label(const char* tag, const std::string& key, const std::string& text)
{
  return std::string("    <") + tag + " nlsFile=\"BenchExtensions\" nlsID=\"" + key + "." + tag + "\">" + text + "</" +
         tag + ">\n";
}

// An empty platform leaves the attribute out; it must not be null. With refs set, the
// implementation refers to the stream "messages", a name that must match the one declared under
// Streams.
std::string Implementation(const char* language, const char* platform, const char* classTag, const std::string& cls,
                           bool refs)
{
  std::string s = std::string("                <Implementation language=\"") + language + "\"";
  if (platform[0] != 0) s += std::string(" platform=\"") + platform + "\"";
  s += ">\n";
  s += std::string("                    <") + classTag + ">" + cls + "</" + classTag + ">\n";
  if (refs)
    s += "                    <StreamRefs>\n"
         "                        <StreamRef refStreamName=\"messages\"/>\n"
         "                    </StreamRefs>\n";
  s += "                </Implementation>\n";
  return s;
}

// --- PNG ------------------------------------------------------------------------

uint32_t Crc32(const std::string& bytes, size_t from)
{
  // Built once, on the first call; each entry is the effect of one byte value, worked out bit by
  // bit.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n)
    {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The checksum that ends a zlib stream. Taking the remainder at each byte keeps both sums in 16
// bits: for the single byte 97 both become 98, giving 0x00620062, and empty input gives 1.
uint32_t Adler32(const std::string& bytes)
{
  uint32_t a = 1, b = 0;
  for (unsigned char c : bytes)
  {
    a = (a + c) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

// Most significant byte first, as PNG and zlib require: 32 becomes 00 00 00 20.
void Big32(std::string& out, uint32_t v)
{
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers type and data, so start is taken
// after the length is written. Empty data is valid, as for IEND.
void Chunk(std::string& png, const char* type, const std::string& data)
{
  Big32(png, static_cast<uint32_t>(data.size()));
  const size_t start = png.size();
  png += type;
  png += data;
  Big32(png, Crc32(png, start));
}

// A zlib stream of stored (uncompressed) deflate blocks: no compressor needed.
std::string Stored(const std::string& raw)
{
  std::string z = "\x78\x01";
  size_t at = 0;
  // Runs at least once, so even empty input gets the final block a deflate stream needs.
  do
  {
    // A stored block has a 16-bit length, so 65535 is the most it can carry. The 262400 raw bytes
    // of a 256-pixel icon take five blocks, the last of 260 bytes.
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length, low byte first, then its complement. A 32-pixel icon has 4128 raw bytes, 0x1020,
    // written as 20 10 DF EF.
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  Big32(z, Adler32(raw));
  return z;
}

bool WriteFile(const std::filesystem::path& path, const std::string& content, std::string& error)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  // Tested after close, so that a failed open, a short write and a failed final flush are all
  // caught.
  if (!out)
  {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}
}  // namespace

std::string VORBenchExtensionFolder(int index) { return "ext" + Padded(index); }
std::string VORBenchExtensionName(int index) { return "org.example.bench.Extension" + Padded(index); }
std::string VORBenchExtensionKind(int kind) { return "BenchKind" + std::to_string(kind); }
std::string VORBenchCategory(int category) { return "category" + std::to_string(category); }
std::string VORBenchFamily(int kind) { return "family" + std::to_string(kind); }

// Answers 0 for an index outside the set, which is also a real kind, so callers must check the
// range themselves.
int VORBenchKindOf(const VORBenchExtensionOptions& options, int index)
{
  const Assignment& a = AssignmentFor(options);
  return index >= 0 && static_cast<size_t>(index) < a.kind.size() ? a.kind[static_cast<size_t>(index)] : 0;
}

std::string VORBenchDescriptorText(const VORBenchExtensionOptions& o, int index)
{
  const Assignment& a = AssignmentFor(o);
  // An index out of range borrows the kind and category of the nearest extension, but the name and
  // the random values below still follow the index as given.
  const size_t at = static_cast<size_t>(std::max(0, std::min(index, o.count - 1)));
  const int kind = a.kind.empty() ? 0 : a.kind[at];
  const int category = a.category.empty() ? 0 : a.category[at];
  Random r = For(o.seed, index, 1);
  const std::string key = "Extension" + Padded(index);
  const std::string subject = kSubjects[r.Below(8)];
  const std::string action = kActions[r.Below(6)];
  const std::string version =
      std::to_string(1 + r.Below(4)) + "." + std::to_string(r.Below(10)) + "." + std::to_string(r.Below(20));

  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<wfext:Extension xmlns:wfext=\"http://www.nortavel.com/VORExeExtensionsNoTypesUQ\" extensionKind=\"" +
       VORBenchExtensionKind(kind) + "\" name=\"" + VORBenchExtensionName(index) + "\" version=\"" + version + "\">\n";
  // Labels draw no random values, so leaving them out changes nothing else. The properties draw
  // three, so leaving those out changes the parameters' values.
  if (o.labels)
  {
    s += Label("DisplayName", key, "Bench " + subject + " " + std::to_string(index));
    s += Label("Description", key, action + " a " + subject + ".");
    s += Label("LongDescription", key,
               action + " a " + subject + " from its parameters; written for benchmarks, extension " +
                   std::to_string(index) + ".");
  }
  s += "    <Attributes>\n";
  s += "        <Attribute name=\"Category\">\n            <Value>" + VORBenchCategory(category) +
       "</Value>\n            <Value>" + subject + "</Value>\n        </Attribute>\n";
  // Numbered by kind, not category, so a search by family finds the same extensions as one by
  // kind.
  s += "        <Attribute name=\"Family\">\n            <Value>" + VORBenchFamily(kind) + "</Value>\n            <Value>" +
       kVendors[r.Below(3)] + "</Value>\n        </Attribute>\n";
  s += "    </Attributes>\n";
  // The source file names must match the files that VORBenchWriteExtensions puts beside the
  // descriptor.
  s += "    <Streams>\n"
       "        <Stream name=\"icon32\" sharedLoader=\"false\" sourceFilename=\"icon32.png\" streamKind=\"icon32\"/>\n"
       "        <Stream locale=\"en\" name=\"messages\" sourceFilename=\"messages.properties\" streamKind=\"resource\"/>\n"
       "        <Stream name=\"help\" sourceFilename=\"help.html\" streamKind=\"documentation\" "
       "targetFilename=\"" +
       key + ".html\"/>\n"
             "    </Streams>\n";
  s += "    <Interfaces>\n";
  for (const char* face : {"Handler", "XMLTransformer"})
  {
    s += std::string("        <Interface interfaceKind=\"") + face + "\">\n            <Implementations>\n";
    s += Implementation("cpp", "win_b64", "LateType", std::string("VORBench") + face + Padded(index), true);
    s += Implementation("java", "", "Class", std::string("org.example.bench.") + face + Padded(index), false);
    s += "            </Implementations>\n        </Interface>\n";
  }
  s += "    </Interfaces>\n";
  if (o.properties)
  {
    s += "    <Properties>\n";
    s += "        <Property name=\"Precision\" required=\"true\" type=\"Integer\">\n            <Value>" +
         std::to_string(2 + r.Below(8)) + "</Value>\n        </Property>\n";
    s += std::string("        <Property VisibleFlag=\"false\" name=\"Units\" type=\"String\">\n            <Value>") +
         kUnits[r.Below(5)] + "</Value>\n        </Property>\n";
    // The digit is 1 to 9, so the tolerance runs from 0.001 to 0.009 and is never zero.
    s += "        <Property ReadOnlyFlag=\"true\" name=\"Tolerance\" type=\"Real\">\n            <Value>0.00" +
         std::to_string(1 + r.Below(9)) + "</Value>\n        </Property>\n";
    s += "    </Properties>\n";
  }
  if (o.parameters)
  {
    s += "    <ParameterList>\n";
    const char* const names[] = {"Load", "Length", "Result"};
    const char* const modes[] = {"in", "in", "out"};
    for (int p = 0; p < 3; ++p)
    {
      char id[48];
      // Shaped like a UUID, 36 characters and the terminator. The last group counts parameters
      // across extensions, so ids differ even if the random first group repeats: index 7 with p 2
      // gives 23, written 000000000017.
      std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012x", static_cast<unsigned>(r.Next() & 0xFFFFFFFFu),
                    static_cast<unsigned>(index * 3 + p));
      s += std::string("        <Parameter id=\"") + id + "\" mode=\"" + modes[p] + "\" name=\"" + names[p] +
           "\" type=\"Real\">\n";
      s += "            <Description>" + std::string(names[p]) + " of the " + subject + "</Description>\n";
      s += "            <Value>" + std::to_string(1 + r.Below(100)) + ".5</Value>\n";
      s += "        </Parameter>\n";
    }
    s += "    </ParameterList>\n";
  }
  s += "</wfext:Extension>\n";
  return s;
}

std::string VORBenchIconPng(uint64_t seed, int size)
{
  // Clamped before the generator is made, so sizes 0 and 1 give the same image.
  size = std::clamp(size, 1, 256);
  Random r = For(seed, size, 7);
  // Each channel lies between 64 and 223, so the halved rim is visibly darker than the fill.
  const unsigned char fill[3] = {static_cast<unsigned char>(64 + r.Below(160)),
                                 static_cast<unsigned char>(64 + r.Below(160)),
                                 static_cast<unsigned char>(64 + r.Below(160))};
  std::string raw;
  raw.reserve(static_cast<size_t>(size) * static_cast<size_t>(size * 4 + 1));
  // Distances in half pixels keep the disc symmetric without floating point.
  const int c = size, radius = size - 2, inner = size - 2 - std::max(2, size / 8);
  for (int y = 0; y < size; ++y)
  {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < size; ++x)
    {
      // Offsets from the centre in half pixels. For size 32 they run from -31 to 31 in odd steps,
      // and the squared limits are 900 for the disc and 676 for its inside. In row 15, x = 0 gives
      // 962 and stays transparent, x = 1 gives 842 and is rim, x = 15 gives 2 and is fill.
      const int dx = 2 * x + 1 - c, dy = 2 * y + 1 - c, d2 = dx * dx + dy * dy;
      unsigned char px[4] = {0, 0, 0, 0};
      if (d2 <= radius * radius)
      {
        const bool rim = d2 > inner * inner;
        for (int k = 0; k < 3; ++k) px[k] = rim ? static_cast<unsigned char>(fill[k] / 2) : fill[k];
        px[3] = 255;
      }
      raw.append(reinterpret_cast<const char*>(px), 4);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Big32(header, static_cast<uint32_t>(size));
  Big32(header, static_cast<uint32_t>(size));
  // The length is given because the bytes contain zeros; as a plain C string this would end after
  // two and leave the header short of its 13 bytes.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter variants, no interlace
  // The order is fixed by PNG: the header first, IEND last.
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Stored(raw));
  Chunk(png, "IEND", std::string());
  return png;
}

// Stops at the first failure and leaves what was already written in place. Existing folders are
// reused and files of the same names overwritten; error is untouched on success.
bool VORBenchWriteExtensions(const VORBenchExtensionOptions& options, const std::filesystem::path& folder,
                             std::string& error)
{
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
  {
    error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  for (int i = 0; i < options.count; ++i)
  {
    const std::filesystem::path dir = folder / VORBenchExtensionFolder(i);
    std::filesystem::create_directories(dir, ec);
    if (ec)
    {
      error = "cannot create " + dir.string() + ": " + ec.message();
      return false;
    }
    // Must be built as in VORBenchDescriptorText, or the message entry no longer matches the
    // descriptor's nlsID.
    const std::string key = "Extension" + Padded(i);
    // The chain stops at the first failed write, so error names that file. Each icon gets its own
    // seed: with seed 1, extension 5 uses 1000008.
    if (!WriteFile(dir / "descriptor.xml", VORBenchDescriptorText(options, i), error) ||
        !WriteFile(dir / "icon32.png", VORBenchIconPng(options.seed * 1000003u + static_cast<uint64_t>(i), 32), error) ||
        !WriteFile(dir / "messages.properties", key + ".DisplayName=Bench extension " + std::to_string(i) + "\n", error) ||
        !WriteFile(dir / "help.html", "<html><body><p>" + key + "</p></body></html>\n", error))
      return false;
  }
  return true;
}
