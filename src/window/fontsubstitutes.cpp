#include "window/fontsubstitutes.h"

#include <fontconfig/fontconfig.h>

namespace tarvex {

void installFontSubstitutes()
{
    // fontconfig already maps Times New Roman to Liberation Serif and Tahoma to DejaVu Sans
    // (a Verdana-like face close to Tahoma); MS Sans Serif would fall to DejaVu Sans, which
    // runs wider than the Arial-like original and would clip the status-line captions. The
    // alias is given to fontconfig, for this process only, rather than to Qt as a font
    // substitute: Qt asks fontconfig for the fallbacks of a family it does not have either way,
    // and a substitute costs a second such sort for the substitute's own fallbacks.
    static const bool installed = [] {
        static constexpr char aliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <prefer><family>Liberation Sans</family><family>Arial</family></prefer>
  </alias>
</fontconfig>
)";
        return FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                              reinterpret_cast<const FcChar8 *>(aliases),
                                              FcFalse) == FcTrue;
    }();
    (void)installed;
}

} // namespace tarvex
