// A host built against the installed package: it sees the public headers and
// links the shared library, with no pugixml or libpng in sight.
#include <cstdio>

#include "DUNInterface.h"
#include "DUNPixelImage.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMEditFlowItem.h"
#include "VORWflCMMActivityBase.h"
#include "VORWflCMMRegistration.h"

// A small activity of the host's own, registered as any host registers one.
class PackageActivity : public VORWflCMMActivityBase
{
  DUNDeclareClass
};
DUNRegisterClass(PackageActivity, 1, VORIWflCMMFlowItem::MetaObject(), "PackageHost", TIE(VORIWflCMMEditFlowItem),
                 CREATE, PUBLISHER)

static bool ActivityFindsItsParameter()
{
  void* raw = nullptr;
  if (DUNInstantiateComponent("VORWflCMMParameter", IID_VORIWflCMMParameter, &raw) < 0 || !raw) return false;
  VORIWflCMMParameter_var parameter = VORIWflCMMParameter_var::Adopt(static_cast<VORIWflCMMParameter*>(raw));
  parameter->SetName("Length");
  parameter->SetId("p1");
  DUNVar<PackageActivity> activity = DUNVar<PackageActivity>::Adopt(new PackageActivity());
  VORIWflCMMParameter_var found;
  return activity->AddParameter(parameter) == 0 && activity->FindParameterByName("length", false, found) == 0 &&
         found == parameter;
}

int main()
{
  DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject("PackageHostType", nullptr));
  DUNUnicodeString text("3.5");
  double value = 0;
  if (!late || !ActivityFindsItsParameter() || !text.ConvertToNum(&value, "%lf") || value != 3.5 ||
      DUNPixelImage::CreateFromFile("/nonexistent/icon.png", 1, 0) != nullptr)
  {
    std::puts("package host: FAILED");
    return 1;
  }
  std::puts("package host: ok");
  return 0;
}
