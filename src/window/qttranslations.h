#pragma once

#include <QLocale>

class QTranslator;

namespace tarvex {

// Qt's own texts (its standard buttons; the file, colour, font and print dialogs) in the
// language of `locale`, from the translations installed with Qt. The program's own texts
// have no translations and stay as they are. Returns the translator installed in the
// application (which owns it), or null where Qt has no translation for that language.
QTranslator *installQtTranslations(const QLocale &locale);

} // namespace tarvex
