// How native byte strings are shown: UTF-8 when they are valid UTF-8, else
// Windows-1252.
#include "shell/qt/DisplayText.h"

#include <QTest>

#include <string>

class DisplayTextTest : public QObject {
    Q_OBJECT

private slots:
    void shown_data()
    {
        QTest::addColumn<std::string>("native");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << std::string() << QString();
        QTest::newRow("ASCII") << std::string("CUSTOMER.DB") << QStringLiteral("CUSTOMER.DB");
        QTest::newRow("UTF-8") << std::string("caf\xc3\xa9.db") << QStringLiteral("café.db");
        QTest::newRow("UTF-8 outside the BMP") << std::string("\xf0\x9f\x93\x81") << QStringLiteral("\U0001F4C1");
        // A leading byte-order mark is part of the name; shown, as it would otherwise pass for "a.db".
        QTest::newRow("UTF-8 with a leading BOM")
            << std::string("\xef\xbb\xbf" "a.db") << QStringLiteral("\\xEF\\xBB\\xBFa.db");
        // Characters that show nothing but change how the name reads: as the command line writes them.
        QTest::newRow("right-to-left override")
            << std::string("1-bidi-\xe2\x80\xae" "exe.txt.db") << QStringLiteral("1-bidi-\\xE2\\x80\\xAEexe.txt.db");
        QTest::newRow("isolate and marks")
            << std::string("\xe2\x81\xa6" "a\xe2\x80\x8f\xe2\x80\x8e\xd8\x9c.db")
            << QStringLiteral("\\xE2\\x81\\xA6a\\xE2\\x80\\x8F\\xE2\\x80\\x8E\\xD8\\x9C.db");
        QTest::newRow("zero-width space and line separator")
            << std::string("a\xe2\x80\x8b\xe2\x80\xa8.db") << QStringLiteral("a\\xE2\\x80\\x8B\\xE2\\x80\\xA8.db");
        QTest::newRow("Hebrew letters stay") << std::string("\xd7\x90\xd7\x91.db") << QStringLiteral("\u05D0\u05D1.db");
        QTest::newRow("Windows-1252 soft hyphen") << std::string("a\xad\xe9.db") << QStringLiteral("a\\xADé.db");
        // These two looked the same while both became replacement marks.
        QTest::newRow("Windows-1252 e acute") << std::string("caf\xe9.db") << QStringLiteral("café.db");
        QTest::newRow("Windows-1252 e grave") << std::string("caf\xe8.db") << QStringLiteral("cafè.db");
        QTest::newRow("Windows-1252 euro and curly quotes")
            << std::string("\x80\x93\x94\x9f") << QStringLiteral("€“”Ÿ");
        QTest::newRow("byte Windows-1252 leaves unassigned") << std::string("a\x81.db") << QStringLiteral("a\u0081.db");
        QTest::newRow("no-break space and y diaeresis") << std::string("\xa0\xff") << QStringLiteral("\u00a0ÿ");
        // One invalid byte decides for the whole text: UTF-8 sequences in it are read byte by byte.
        QTest::newRow("UTF-8 and a stray byte") << std::string("\xc3\xa9\xe9") << QStringLiteral("Ã©é");
        QTest::newRow("sequence cut off at the end") << std::string("caf\xc3") << QStringLiteral("cafÃ");
        QTest::newRow("overlong slash") << std::string("\xc0\xaf") << QStringLiteral("À¯");
        QTest::newRow("encoded surrogate") << std::string("\xed\xa0\x80") << QStringLiteral("í\u00a0€");
    }
    void shown()
    {
        QFETCH(std::string, native);
        QFETCH(QString, shown);
        QCOMPARE(ordwell::DisplayText(native), shown);
    }
};

QTEST_GUILESS_MAIN(DisplayTextTest)
#include "DisplayTextTest.moc"
