#include "data/Maiuscole.h"

#include <QChar>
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

qsizetype LunghezzaSenzaSpazi(const char* testo, qsizetype n)
{
    // A blank is one byte in UTF-8 and never part of a longer character.
    while (n > 0 && testo[n - 1] == ' ')
        --n;
    return n;
}

// The folded letters of a text, as code points.
QList<uint> Piegata(QStringView testo)
{
    QList<uint> lettere = SenzaSpaziFinali(testo).toUcs4();
    for (uint& c : lettere)
        c = MinuscolaRegola(c);
    return lettere;
}

} // namespace

char32_t MinuscolaRegola(char32_t c)
{
    // Qt keeps "İ" as it is, since its full lower case is two letters; its single-letter one, which
    // the server applies, is "i".
    if (c == U'\u0130')
        return U'i';
    return QChar::toLower(c);
}

QStringView SenzaSpaziFinali(QStringView testo)
{
    qsizetype n = testo.size();
    while (n > 0 && testo.at(n - 1) == u' ')
        --n;
    return testo.first(n);
}

QString ChiaveTesto(QStringView testo)
{
    const QList<uint> lettere = Piegata(testo);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(lettere.constData()), lettere.size());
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
    na = LunghezzaSenzaSpazi(a, na);
    nb = LunghezzaSenzaSpazi(b, nb);
    // ASCII lowers to ASCII (A-Z to a-z), and outside ASCII only "İ" and the Kelvin sign lower to ASCII
    // letters, which are not ASCII themselves: while both texts are ASCII the bytes decide, as the
    // folded code points would.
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
    // From here on the rest is folded and compared by code points.
    const QList<uint> ra = Piegata(QString::fromUtf8(a + i, na - i));
    const QList<uint> rb = Piegata(QString::fromUtf8(b + i, nb - i));
    const qsizetype m = std::min(ra.size(), rb.size());
    for (qsizetype k = 0; k < m; ++k)
        if (ra.at(k) != rb.at(k))
            return ra.at(k) < rb.at(k) ? -1 : 1;
    return Segno(ra.size() - rb.size());
}

bool SomigliaTesto(QStringView testo, QStringView modello, char32_t escape)
{
    const QList<uint> t = Piegata(testo);
    const QList<uint> m = Piegata(modello);
    const uint fuga = escape ? MinuscolaRegola(escape) : 0;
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
