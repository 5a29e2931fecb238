#include "window/fontsubstitutes.h"

#include <QFont>
#include <QStringList>

namespace tarvex {

void installFontSubstitutes()
{
    // fontconfig already maps Times New Roman to Liberation Serif and Tahoma to DejaVu Sans
    // (a Verdana-like face close to Tahoma); MS Sans Serif would fall to DejaVu Sans, which
    // runs wider than the Arial-like original and would clip the status-line captions.
    // Only that one is substituted: a substitute for a family fontconfig already aliases
    // picks the same face but makes Qt ask fontconfig for fallbacks twice, a slow sort.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

} // namespace tarvex
