// Qt's standard buttons and dialogs follow the user's language once Qt's translations are
// installed; the language is given to the function, never read from the machine.
#include "window/qttranslations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using namespace tarvex;

class QtTranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void standardButtonsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("translated");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("yes");
        QTest::newRow("German") << "de_DE" << true << "Abbrechen"
                                << "&Ja";
        QTest::newRow("French") << "fr_FR" << true << "Annuler"
                                << "&Oui";
        // English is Qt's own language: nothing to load, the texts stay.
        QTest::newRow("English") << "en_US" << false << "Cancel"
                                 << "&Yes";
        QTest::newRow("C") << "C" << false << "Cancel"
                           << "&Yes";
    }

    void standardButtonsFollowTheLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(bool, translated);
        QFETCH(QString, cancel);
        QFETCH(QString, yes);
        QTranslator *translator = installQtTranslations(QLocale(locale));
        QCOMPARE(translator != nullptr, translated);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        const QString cancelShown = buttons.button(QDialogButtonBox::Cancel)->text();
        const QString yesShown = buttons.button(QDialogButtonBox::Yes)->text();
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QCOMPARE(cancelShown, cancel);
        QCOMPARE(yesShown, yes);
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
