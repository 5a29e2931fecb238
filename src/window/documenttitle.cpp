/*
 * Appends a fixed suffix: "NoName.txt" becomes "NoName.txt  -  Tarvex 2.0b".
 */
#include "window/documenttitle.h"

namespace tarvex {

QString DocumentTitle(const QString &name)
{
    return name + QStringLiteral("  -  Tarvex 2.0b");
}

} // namespace tarvex
