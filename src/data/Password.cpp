#include "data/Password.h"

#include <QRegularExpression>

#include <sodium.h>

namespace {

bool SodiumPronto()
{
    // sodium_init is safe to call more than once; the result is kept so it runs once per process.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

// A stored hash says how much time and memory checking it costs, and the check runs on the window's
// thread: only costs up to twice the time and four times the memory of what HashPassword uses are
// computed, room enough for a stronger setting later.
constexpr unsigned long long TempoMassimo = 2ULL * crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr unsigned long long MemoriaMassimaKiB = 4ULL * crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;

bool CostoAmmesso(const QString& hash)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\$argon2id?\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$"));
    const QRegularExpressionMatch m = forma.match(hash);
    return m.hasMatch() && m.captured(1).toULongLong() <= MemoriaMassimaKiB &&
           m.captured(2).toULongLong() <= TempoMassimo && m.captured(3).toULongLong() == 1;
}

} // namespace

QString HashPassword(const QString& password)
{
    if (!SodiumPronto())
        return {};
    const QByteArray chiaro = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, chiaro.constData(), static_cast<unsigned long long>(chiaro.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool VerificaPassword(const QString& password, const QString& hash)
{
    if (hash.isEmpty() || !SodiumPronto())
        return false;
    const QByteArray memorizzato = hash.toLatin1();
    // The stored text must fit the fixed-size buffer libsodium reads (terminator included).
    if (memorizzato.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES) || !CostoAmmesso(hash))
        return false;
    const QByteArray chiaro = password.toUtf8();
    return crypto_pwhash_str_verify(memorizzato.constData(), chiaro.constData(),
                                    static_cast<unsigned long long>(chiaro.size())) == 0;
}
