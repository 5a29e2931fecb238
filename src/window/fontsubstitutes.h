#pragma once

#include <QString>

namespace tarvex {

// Maps the fonts the design names to metric-compatible free fonts where fontconfig has no
// alias of its own. Safe to call more than once.
void installFontSubstitutes();

// The installed family that shows text asked for in `designed`: the family itself when Qt
// knows it by that name, else the family fontconfig matches for it, else `designed`.
QString standInFamily(const QString &designed);

} // namespace tarvex
