#include "platform/services/qtmessageboxes.h"

#include "platform/services/ownerwindow.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace tarvex {

namespace {

using Choice = std::pair<QMessageBox::StandardButton, int>; // button, its answer

std::vector<Choice> buttonsOf(int style)
{
    switch (style & 7) {
    case MsgStyle::YesNoCancel:
        return {{QMessageBox::Yes, MsgAnswer::Yes},
                {QMessageBox::No, MsgAnswer::No},
                {QMessageBox::Cancel, MsgAnswer::Cancel}};
    case MsgStyle::YesNo:
        return {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
    case MsgStyle::RetryCancel:
        return {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
    default:
        return {{QMessageBox::Ok, MsgAnswer::Ok}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case MsgStyle::Critical:
        return QMessageBox::Critical;
    case MsgStyle::Exclamation:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtMessageBoxes::show(const QString &text, int style, const QString &title)
{
    QMessageBox box(ownerWindow());
    box.setWindowTitle(title.isEmpty() ? QString::fromLatin1(ApplicationTitle) : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(iconOf(style));
    // The platform's button-box layout would reorder the buttons by role (GNOME puts
    // Cancel first); the order of the button set is part of the message, so pin it.
    box.setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 0; }"));

    const std::vector<Choice> choices = buttonsOf(style);
    std::vector<QPushButton *> buttons;
    for (const Choice &choice : choices)
        buttons.push_back(box.addButton(choice.first));
    box.setDefaultButton(buttons.front());
    // Escape and the frame's close button both give the escape button's answer: Cancel,
    // No where there is no Cancel, OK in a box with OK alone.
    QAbstractButton *escape = box.button(QMessageBox::Cancel);
    if (!escape)
        escape = box.button(QMessageBox::No);
    box.setEscapeButton(escape ? escape : buttons.front());

    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked)
            return choices[i].second;
    }
    if (choices.size() == 1)
        return MsgAnswer::Ok;
    return box.button(QMessageBox::Cancel) ? MsgAnswer::Cancel : MsgAnswer::No;
}

} // namespace tarvex
