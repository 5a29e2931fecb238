#include "window/fontsubstitutes.h"

#include <QFont>
#include <QStringList>

namespace tarvex {

void installFontSubstitutes()
{
    // fontconfig already maps Times New Roman to Liberation Serif and Tahoma to DejaVu Sans
    // (a Verdana-like face close to Tahoma); MS Sans Serif would fall to DejaVu Sans, which
    // runs wider than the Arial-like original and would clip the status-line captions.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               QStringList{QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               QStringList{QStringLiteral("DejaVu Sans")});
}

} // namespace tarvex
