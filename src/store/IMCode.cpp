#include "store/IMCode.h"

#include "store/IMCodeTable.h"
#include "store/TextLimits.h"

#include <QStringEncoder>

namespace zqb {
namespace {

constexpr qsizetype kMaxCode = kMaxPinyinLength;

bool isAsciiLetterOrDigit(unsigned c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(unsigned c) { return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// The text in GBK. One encoder per thread: opening an ICU converter costs
// more than converting a short name. A character GBK cannot encode comes out
// as a single '?', which the walk drops like any other punctuation.
QByteArray toGbk(const QString& text)
{
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder.encode(text);
}

// Row 0xA2, trail 0xA1 and up: the number of a numbered symbol, 0 for none.
int numberInRowA2(unsigned trail)
{
    struct Run {
        unsigned first;
        unsigned last;
    };
    static constexpr Run kRuns[] = {
        {0xA1, 0xAA}, // ⅰ-ⅹ
        {0xB1, 0xC4}, // ⒈-⒛
        {0xC5, 0xD8}, // ⑴-⒇
        {0xD9, 0xE2}, // ①-⑩
        {0xE5, 0xEE}, // ㈠-㈩
        {0xF1, 0xFC}, // Ⅰ-Ⅻ
    };
    for (const Run& run : kRuns) {
        if (trail >= run.first && trail <= run.last)
            return int(trail - run.first) + 1;
    }
    return 0;
}

// Row 0xA6: Greek letters, Α-Ω at trail 0xA1-0xB8 and α-ω at 0xC1-0xD8.
const char* greekInRowA6(unsigned trail)
{
    static constexpr const char* kGreek[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
                                               "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    if (trail >= 0xA1 && trail <= 0xB8)
        return kGreek[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return kGreek[trail - 0xC1];
    return nullptr;
}

// First letter, upper-cased, of the reading of a double-byte code; '?' for a
// code without one.
QChar initialOf(unsigned lead, unsigned trail)
{
    const int index = imcode::readingIndex(lead, trail);
    const int syllable = index < 0 ? 0 : imcode::kReading[index];
    return syllable == 0 ? QLatin1Char('?') : QLatin1Char(upper(uchar(imcode::kSyllables[syllable][0])));
}

} // namespace

QString RetPY(const QString& name)
{
    const QByteArray gbk = toGbk(name);
    const auto* bytes = reinterpret_cast<const uchar*>(gbk.constData());
    const qsizetype size = gbk.size();

    QString code;
    code.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const unsigned c = bytes[i];
        const unsigned t = i + 1 < size ? bytes[i + 1] : 0;
        if (c < 0x81 || t < 0x40) {
            if (isAsciiLetterOrDigit(c))
                code += QLatin1Char(upper(c));
            i += 1;
            continue;
        }
        i += 2;
        if (c == 0xA2) {
            if (t < 0xA1) {
                code += QLatin1Char('?');
            } else if (const int n = numberInRowA2(t)) {
                code += QString::number(n);
            }
        } else if (c == 0xA3) {
            if (isAsciiLetterOrDigit(t - 0x80))
                code += QLatin1Char(char(t - 0x80)); // full-width letters keep their case
        } else if (c == 0xA6) {
            if (const char* greek = greekInRowA6(t))
                code += QLatin1StringView(greek);
            else
                code += QLatin1Char('?');
        } else {
            code += initialOf(c, t);
        }
    }
    code.truncate(kMaxCode);
    return code;
}

QString fullPinyin(QChar ch)
{
    const QByteArray gbk = toGbk(QString(ch));
    if (gbk.size() != 2)
        return {};
    const int index = imcode::readingIndex(uchar(gbk[0]), uchar(gbk[1]));
    return index < 0 ? QString() : QString::fromLatin1(imcode::kSyllables[imcode::kReading[index]]);
}

} // namespace zqb
