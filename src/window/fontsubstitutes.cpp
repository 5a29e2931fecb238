#include "window/fontsubstitutes.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace tarvex {

namespace {

void installFontconfigAliases()
{
    // fontconfig already maps Times New Roman to Liberation Serif and Tahoma to DejaVu Sans
    // (a Verdana-like face close to Tahoma); MS Sans Serif would fall to DejaVu Sans, which
    // runs wider than the Arial-like original and would clip the status-line captions. The
    // alias is given to fontconfig, for this process only, rather than to Qt as a font
    // substitute: Qt asks fontconfig for the fallbacks of a family it does not have either way,
    // and a substitute costs a second such sort for the substitute's own fallbacks.
    static constexpr char aliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <prefer><family>Liberation Sans</family><family>Arial</family></prefer>
  </alias>
</fontconfig>
)";
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(aliases),
                                   FcFalse);
}

struct PatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The family of the face fontconfig matches for upright text in `family`, asked the way Qt
// asks for the fallbacks of a family it does not have, so that the first of those
// fallbacks and this match are the same face.
QString fontconfigMatch(const QString &family)
{
    const Pattern pattern(FcPatternCreate());
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.data()));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The language fontconfig would add by default, added before the substitutions as Qt
    // does, so that rules for a language apply.
    const Pattern defaults(FcPatternCreate());
    FcDefaultSubstitute(defaults.get());
    FcChar8 *language = nullptr;
    if (FcPatternGetString(defaults.get(), FC_LANG, 0, &language) == FcResultMatch)
        FcPatternAddString(pattern.get(), FC_LANG, language);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8 *matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(matched));
}

} // namespace

QString standInFamily(const QString &designed)
{
    const QStringList installed = QFontDatabase::families();
    if (installed.contains(designed))
        return designed;
    const QString matched = fontconfigMatch(designed);
    return installed.contains(matched) ? matched : designed;
}

void installFontSubstitutes()
{
    // Qt finds a family it does not have among fontconfig's fallbacks for it, whose first is
    // the face fontconfig matches: with the alias, each designed family shows its stand-in
    // and keeps its own name in every font that asks for it. A Qt font substitute would add
    // nothing but a second look-up, as Qt tries the fallbacks of the family asked for before
    // its substitutes.
    static const bool installed = [] {
        installFontconfigAliases();
        return true;
    }();
    (void)installed;
}

} // namespace tarvex
