#include "data/Maiuscole.h"

#include <QList>

#include <cstring>

namespace {

char MinuscolaAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

int Segno(qsizetype d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

} // namespace

QString ChiaveTesto(QStringView testo)
{
    return testo.toString().toCaseFolded();
}

bool StessoTesto(QStringView a, QStringView b)
{
    return ConfrontaTesto(a, b) == 0;
}

int ConfrontaTesto(QStringView a, QStringView b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return ConfrontaTestoUtf8(ua.constData(), ua.size(), ub.constData(), ub.size());
}

int ConfrontaTestoUtf8(const char* a, qsizetype na, const char* b, qsizetype nb)
{
    // ASCII folds to ASCII (A-Z to a-z) and is never the folding of anything else outside ASCII but
    // for a few letters (the Kelvin sign, the long s), which are not ASCII themselves: while both
    // texts are ASCII the bytes decide, as the folded code points would.
    const qsizetype n = std::min(na, nb);
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char ca = a[i];
        const char cb = b[i];
        if ((ca | cb) & 0x80)
            break;
        const char fa = MinuscolaAscii(ca);
        const char fb = MinuscolaAscii(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // One is an ASCII start of the other: the longer folds to something longer.
    if (i == n)
        return Segno(na - nb);
    // From here on the rest is folded; UTF-8 bytes are ordered as their code points.
    const QByteArray ra = QString::fromUtf8(a + i, na - i).toCaseFolded().toUtf8();
    const QByteArray rb = QString::fromUtf8(b + i, nb - i).toCaseFolded().toUtf8();
    const qsizetype m = std::min(ra.size(), rb.size());
    if (const int c = std::memcmp(ra.constData(), rb.constData(), size_t(m)); c != 0)
        return c < 0 ? -1 : 1;
    return Segno(ra.size() - rb.size());
}

bool SomigliaTesto(QStringView testo, QStringView modello, char32_t escape)
{
    const QList<uint> t = testo.toString().toCaseFolded().toUcs4();
    const QList<uint> m = modello.toString().toCaseFolded().toUcs4();
    const uint fuga = escape ? QString::fromUcs4(&escape, 1).toCaseFolded().toUcs4().value(0) : 0;
    // Greedy matching that returns to the last "%" on a mismatch: linear in most patterns, never
    // exponential.
    qsizetype it = 0, im = 0, stellaM = -1, stellaT = 0;
    while (it < t.size()) {
        if (im < m.size()) {
            const uint c = m.at(im);
            if (fuga && c == fuga) {
                if (im + 1 < m.size() && m.at(im + 1) == t.at(it)) {
                    im += 2;
                    ++it;
                    continue;
                }
            } else if (c == u'%') {
                stellaM = ++im;
                stellaT = it;
                continue;
            } else if (c == u'_' || c == t.at(it)) {
                ++im;
                ++it;
                continue;
            }
        }
        if (stellaM < 0)
            return false;
        im = stellaM;
        it = ++stellaT;
    }
    while (im < m.size() && m.at(im) == u'%' && !(fuga && m.at(im) == fuga))
        ++im;
    return im == m.size();
}
