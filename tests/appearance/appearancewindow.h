#pragma once

#include "startedwindow.h"

#include "platform/rtf/documentruns.h"

#include <QMap>
#include <QPalette>
#include <QString>

#include <cstdint>

class QWidget;

namespace tarvex {

// Every named widget of the window with the palette it paints with and its visibility,
// to show that a command changed exactly the controls it names.
struct ControlLooks
{
    struct Look
    {
        QPalette palette;
        bool visible = false;
    };
    QMap<QString, Look> byName;

    static ControlLooks of(QWidget &window);
    // The names whose palette or visibility differs between the two.
    QStringList changedFrom(const ControlLooks &before) const;
};

// The format the editor shows for the character at a document position, defaults filled in.
rtf::RunFormat formatAt(const RichTextBox &editor, int position);

// The colour a format shows in, the automatic colour taken as the editor's text colour.
QColor shownColor(const rtf::RunFormat &format, const RichTextBox &editor);

QColor fromRef(std::uint32_t ref);

} // namespace tarvex
