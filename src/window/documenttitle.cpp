/*
 * Adds one fixed suffix to a document name and strips it again.
 */
#include "window/documenttitle.h"

namespace tarvex {

namespace {

const QString TitleSuffix = QStringLiteral("  -  Tarvex 2.0b");

} // namespace

QString DocumentTitle(const QString &name)
{
    return name + TitleSuffix;
}

QString TitleName(const QString &caption)
{
    // A caption without the suffix comes back unchanged.
    return caption.endsWith(TitleSuffix) ? caption.chopped(TitleSuffix.size()) : caption;
}

} // namespace tarvex
