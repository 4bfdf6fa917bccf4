#include "shell/qt/DisplayText.h"

#include "os/Utf8.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace ordwell {
namespace {

// Windows-1252 from 0x80 to 0x9F; every other byte is the Latin-1 character of
// its value. The five bytes the code page leaves unassigned keep their value,
// as Windows decodes them.
constexpr char16_t kWindows1252From0x80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString FromWindows1252(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const unsigned char byte : bytes) {
        const char16_t code = byte >= 0x80 && byte < 0xA0 ? kWindows1252From0x80[byte - 0x80] : char16_t(byte);
        if (os::IsInvisibleFormat(code))
            text += QString::asprintf("\\x%02X", byte);  // the soft hyphen
        else
            text += QChar(code);
    }
    return text;
}

}  // namespace

QString DisplayText(std::string_view native)
{
    // A leading byte-order mark is part of the name, not a note about it; a
    // sequence cut off at the end is an error, not the start of more text.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const std::string shown = os::WithInvisibleFormatShown(native);
    const QString text = utf8(QByteArrayView(shown.data(), static_cast<qsizetype>(shown.size())));
    return utf8.hasError() ? FromWindows1252(native) : text;
}

}  // namespace ordwell
