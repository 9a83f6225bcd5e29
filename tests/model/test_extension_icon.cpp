// Extension icons: the stream chosen for locale and size, native icons from
// the image path, custom icons through the sources they try in turn, and the
// private copies custom icons are loaded from.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DUNFile.h"
#include "DUNPixelImage.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "doubles/VORTestEnv.h"
#include "doubles/VORTestFiles.h"
#include "doubles/VORTestPng.h"

namespace fs = std::filesystem;

namespace
{
// Looks the factory up afresh on each call, so no test keeps one in a variable.
VORIWflCMMFactory_var Factory() { return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName()); }

// A square PNG of one colour (0xRRGGBBAA).
std::string Square(int side, uint32_t colour)
{
  // The generator ignores its coordinates, so the picture is uniform. That lets one pixel stand
  // for the whole file, also after scaling.
  return VORTestPngRGBA(side, side, [colour](int, int) { return colour; });
}

// Fully opaque colours, far apart, so that a result names the file it came from.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kGreen = 0x00FF00FF;

// The stream elements go in unescaped and must be well-formed. An empty text gives an empty
// Streams element, not a missing one.
std::string Streams(const std::string& streams)
{
  return R"(<Extension extensionKind="Adapter" name="x.Calc" version="1"><Streams>)" + streams +
         "</Streams></Extension>";
}

// Builds a new library object for each call. An object keeps the outcome of its first read, so a
// test that rewrites descriptor.xml between calls sees the new text only because of this. The flag
// is used twice, for the object and for the kind of definition, and both must agree.
VORIWflCMMExtensionDefinition_var DefinitionOf(const fs::path& folder, bool custom)
{
  DUNBaseUnknown_var object;
  EXPECT_EQ(S_OK, Factory()->CreateExtensionLibraryObject(object));
  VORIWflCMMExtensionLibraryObject_var libraryObject = object;
  libraryObject->Initialize(DUNUnicodeString(folder.string().c_str()), custom ? 1 : 0);
  DUNBaseUnknown_var made;
  EXPECT_EQ(S_OK, custom ? Factory()->CreateCustomExtensionDefinition(made)
                         : Factory()->CreateNativeExtensionDefinition(made));
  VORIWflCMMExtensionDefinition_var definition = made;
  // The definition learns its folder and streams through this object, so it has to be set before
  // GetIcon is called.
  definition->SetLibraryObject(libraryObject);
  return definition;
}

// What GetIcon gave: "none", or "WxH #RRGGBBAA" of its first pixel.
struct Icon
{
  HRESULT result;
  std::string image;
};

// The image comes back as a raw pointer that this helper releases, so callers hold nothing but
// text. A null image leaves "none".
Icon GetIcon(VORIWflCMMExtensionDefinition* definition, const char* locale, const char* size)
{
  DUNPixelImage* image = nullptr;
  Icon icon{definition->GetIcon(DUNUnicodeString(locale), DUNUnicodeString(size), image), "none"};
  if (image)
  {
    const unsigned char* p = image->GetPixels();
    char text[64];
    // A blue 32 pixel icon reads "32x32 #0000FFFF".
    std::snprintf(text, sizeof text, "%dx%d #%02X%02X%02X%02X", image->GetWidth(), image->GetHeight(), p[0], p[1],
                  p[2], p[3]);
    icon.image = text;
    // Released only after the text is made, because p points into the image's own pixels.
    image->Release();
  }
  return icon;
}

// The names now in the private temp directory. Comparing two of these sets shows whether a copy
// was left behind.
std::set<std::string> PrivateEntries()
{
  DUNUnicodeString folder;
  DUNGetPrivateTempDirectory(folder);
  return VORTestEntries(folder.str());
}
}  // namespace

// Each case gives the streams, what is asked for and the picture expected. The colour tells which
// file won, the dimensions tell how it was scaled.
TEST(ExtensionIcon, TheStreamForLocaleAndSize)
{
  struct Case
  {
    const char* streams;
    const char* locale;
    // The size as text. In the cases below 16 and 32 are met exactly, by scaling down or up, while
    // 24 yields the 32 pixel file as it is.
    const char* size;
    const char* image;
  };
  // Files: a16 red 16, a32 blue 32, b32 green 32 (the image path holds them).
  const Case cases[] = {
      {R"(<Stream name="s" streamKind="icon32" sourceFilename="a32.png"/>)", "", "16", "16x16 #0000FFFF"},
      {R"(<Stream name="s" streamKind="icon32" sourceFilename="a32.png"/>)", "", "24", "32x32 #0000FFFF"},
      {R"(<Stream name="s" streamKind="icon16" sourceFilename="a16.png"/>)", "", "32", "32x32 #FF0000FF"},
      // A secondary exact match wins over a primary one without locale.
      {R"(<Stream name="s" streamKind="icon32" locale="de" sourceFilename="a32.png"/>)"
       R"(<Stream name="t" streamKind="icon16" sourceFilename="a16.png"/>)",
       "de", "16", "16x16 #0000FFFF"},
      // A primary one with the locale wins over anything after it.
      {R"(<Stream name="s" streamKind="icon16" locale="de" sourceFilename="a16.png"/>)"
       R"(<Stream name="t" streamKind="icon16" locale="de" sourceFilename="b32.png"/>)",
       "de", "16", "16x16 #FF0000FF"},
      // With no locale asked, the first primary one without locale, at once.
      {R"(<Stream name="s" streamKind="icon32" sourceFilename="b32.png"/>)"
       R"(<Stream name="t" streamKind="icon32" sourceFilename="a32.png"/>)",
       "", "32", "32x32 #00FF00FF"},
      {R"(<Stream name="s" streamKind="library" sourceFilename="a32.png"/>)", "", "32", "none"},
  };
  VORTestTempDir images;
  VORTestWriteFile(images / "a16.png", Square(16, kRed));
  VORTestWriteFile(images / "a32.png", Square(32, kBlue));
  VORTestWriteFile(images / "b32.png", Square(32, kGreen));
  // Declared after the folder it names, so it is destroyed before that folder.
  VORTestScopedEnv path("DUNIMAGE_PATH", images.path().string());
  for (const Case& c : cases)
  {
    // A folder for each case, so that no descriptor carries over.
    VORTestTempDir dir;
    VORTestWriteFile(dir / "descriptor.xml", Streams(c.streams));
    // The definition is a temporary that lives until the end of this statement. That is long
    // enough, since Icon keeps only a result and text.
    const Icon icon = GetIcon(DefinitionOf(dir.path(), false), c.locale, c.size);
    EXPECT_EQ(c.image, icon.image) << c.streams << " for " << c.locale << "/" << c.size;
  }
}

TEST(ExtensionIcon, NativeIconsComeFromTheImagePathByAContainedName)
{
  // The same file name lies in both folders in different colours: blue means the image path, red
  // the extension's folder.
  VORTestTempDir images, dir;
  VORTestWriteFile(images / "i.png", Square(32, kBlue));
  VORTestWriteFile(dir / "i.png", Square(32, kRed));  // in the folder, which native icons never use
  VORTestScopedEnv path("DUNIMAGE_PATH", images.path().string());
  VORTestWriteFile(dir / "descriptor.xml", Streams(R"(<Stream name="s" streamKind="icon32" sourceFilename="i.png"/>)"));
  EXPECT_EQ("32x32 #0000FFFF", GetIcon(DefinitionOf(dir.path(), false), "", "32").image);

  // The name climbs out of the image path. It must be refused with its own code, which differs
  // from the S_FALSE of having no stream and the E_FAIL of having no descriptor.
  VORTestWriteFile(dir / "descriptor.xml", Streams(R"(<Stream name="s" streamKind="icon32" sourceFilename="../i.png"/>)"));
  const Icon refused = GetIcon(DefinitionOf(dir.path(), false), "", "32");
  EXPECT_EQ(E_INVALIDARG, refused.result);
  EXPECT_EQ("none", refused.image);

  VORTestWriteFile(dir / "descriptor.xml", Streams(""));
  const Icon none = GetIcon(DefinitionOf(dir.path(), false), "", "32");
  EXPECT_EQ(S_FALSE, none.result) << "the stream list's answer";
  EXPECT_EQ("none", none.image);

  fs::remove(dir / "descriptor.xml");
  EXPECT_EQ(E_FAIL, GetIcon(DefinitionOf(dir.path(), false), "", "32").result);
}

// Each step spoils or removes the source that won before, so the next one has to show. The last
// step instead adds a source that outranks the default icon still in place.
TEST(ExtensionIcon, CustomIconsTryTheirSourcesInTurn)
{
  VORTestTempDir images;
  VORTestScopedEnv path("DUNIMAGE_PATH", images.path().string());
  VORTestScopedEnv server("CUSTOMADAPTER_SERVERURL", std::nullopt);
  VORTestTempDir dir;
  const std::string stream = R"(<Stream name="s" streamKind="icon32" sourceFilename="own.png"/>)";

  // 1: the stream's file in the folder.
  VORTestWriteFile(dir / "descriptor.xml", Streams(stream));
  VORTestWriteFile(dir / "own.png", Square(32, kRed));
  VORTestWriteFile(dir / "icon32.png", Square(32, kBlue));
  EXPECT_EQ("32x32 #FF0000FF", GetIcon(DefinitionOf(dir.path(), true), "", "32").image);
  // 2: the folder's icon32.png when the stream's file does not load.
  VORTestWriteFile(dir / "own.png", "not a png");
  // Blue is the folder's icon32.png, scaled from 32 to the 16 asked for.
  EXPECT_EQ("16x16 #0000FFFF", GetIcon(DefinitionOf(dir.path(), true), "", "16").image);
  // 3: the resource icon, then the default icon, along the image path.
  fs::remove(dir / "icon32.png");
  VORTestWriteFile(images / "VORWflCustomAdapterDefaultIcon32.png", Square(32, kGreen));
  EXPECT_EQ("32x32 #00FF00FF", GetIcon(DefinitionOf(dir.path(), true), "", "32").image);
  fs::create_directories(images / "large");
  // The resource icon has no file extension and sits in a folder for the large size. Red here
  // means it beat the green default.
  VORTestWriteFile(images / "large" / "CustomAdapter", Square(32, kRed));
  EXPECT_EQ("32x32 #FF0000FF", GetIcon(DefinitionOf(dir.path(), true), "", "32").image);
}

TEST(ExtensionIcon, CustomCopiesArePrivateFreshAndGone)
{
  VORTestTempDir images;
  VORTestScopedEnv path("DUNIMAGE_PATH", images.path().string());
  // Two custom extensions with their own folder icons.
  VORTestTempDir a, b;
  // Without streams the first source is missing, and the folder's icon32.png comes next.
  VORTestWriteFile(a / "descriptor.xml", Streams(""));
  VORTestWriteFile(b / "descriptor.xml", Streams(""));
  // Both extensions use the same file name. If their copies shared one path, the second could show
  // the first one's red.
  VORTestWriteFile(a / "icon32.png", Square(32, kRed));
  VORTestWriteFile(b / "icon32.png", Square(32, kBlue));
  // Planted where a predictable copy would land: never taken.
  DUNUnicodeString folder;
  ASSERT_EQ(S_OK, DUNGetPrivateTempDirectory(folder));
  // The mask leaves just the permission bits, which must be the owner's and nobody else's.
  EXPECT_EQ(fs::perms::owner_all, fs::status(folder.str()).permissions() & fs::perms::all);
  VORTestWriteFile(fs::path(folder.str()) / "icon32.png", Square(32, kGreen));
  // Taken after planting, so the comparison at the end also demands that the planted file is still
  // there.
  const std::set<std::string> before = PrivateEntries();

  EXPECT_EQ("32x32 #FF0000FF", GetIcon(DefinitionOf(a.path(), true), "", "32").image);
  EXPECT_EQ("32x32 #0000FFFF", GetIcon(DefinitionOf(b.path(), true), "", "32").image);
  // With this gone, no source is left to a: it has no streams and the image path is empty.
  fs::remove(a / "icon32.png");
  EXPECT_EQ("none", GetIcon(DefinitionOf(a.path(), true), "", "32").image) << "the planted file is not loaded";
  EXPECT_EQ(before, PrivateEntries()) << "every copy is deleted after loading";
  // This directory is not one of the test's temporary folders, so the planted file is removed by
  // hand.
  fs::remove(fs::path(folder.str()) / "icon32.png");
}

TEST(ExtensionIcon, TheWebLocationIsNeverRead)
{
  VORTestTempDir images, server, dir;
  VORTestScopedEnv path("DUNIMAGE_PATH", images.path().string());
  // The last part matches the extension's name x.Calc after its dot. The icon placed here is the
  // only picture in the test, so anything but "none" would have come from it.
  const fs::path web = server / "webapps" / "VORProcWebExtensions" / "assets" / "customextensions" / "Calc";
  fs::create_directories(web);
  VORTestWriteFile(web / "icon32.png", Square(32, kRed));
  VORTestWriteFile(dir / "descriptor.xml", Streams(""));
  // Once without a value and once pointing at the folder that holds the icon.
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional(server.path().string())})
  {
    VORTestScopedEnv url("CUSTOMADAPTER_SERVERURL", value);
    EXPECT_EQ("none", GetIcon(DefinitionOf(dir.path(), true), "", "32").image);
  }
}
