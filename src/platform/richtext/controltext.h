#pragma once

#include <QString>
#include <QStringView>

namespace tarvex {

// The control's Text of a document's raw text (or a selection's): the raw text with each
// paragraph break and line separator made CR LF (the marks where a table or frame begins or
// ends stay as they are).
QString toControlText(QStringView rawText);

} // namespace tarvex
