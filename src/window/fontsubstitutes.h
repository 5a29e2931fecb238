#pragma once

namespace tarvex {

// Maps the fonts the design names to metric-compatible free fonts where fontconfig has no
// alias of its own. Safe to call more than once.
void installFontSubstitutes();

} // namespace tarvex
